// Entity: a named node of the scene graph with a tag, a layer, an active flag, ordered children,
// a transform (local and world) and its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/pool.h"
#include "host/core/ref.h"

namespace host {

class Scene;

enum class Space { World, Self };

class Entity {
public:
    explicit Entity(std::string name = "Entity");
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    HOST_POOLED_ALLOCATION

    // Identity.
    const std::string& name() const { return *name_; }
    void setName(std::string_view name);
    const std::string& tag() const { return *tag_; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return *tag_ == tag; }
    /// Physics layer, 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer);
    std::uint64_t id() const { return id_; }
    /// Counts the changes of any entity's layer, activity or parent, so that a system can skip what depends on
    /// them alone while the count stands.
    static std::uint64_t hierarchyEdits() { return hierarchyEdits_; }

    // Activity: an inactive entity and all its descendants get no hooks, no physics and no drawing.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    /// Marked by destroy(); the entity still runs the rest of the frame.
    bool destroyed() const { return destroyed_; }

    // Hierarchy.
    Ref<Entity> parent() const { return Ref<Entity>(parent_); }
    std::size_t childCount() const { return children_.size(); }
    /// The child at index; absent when out of range.
    Ref<Entity> child(std::size_t index) const;
    Ref<Entity> root() const;
    /// Moves this entity under parent (null: to the scene's top level), keeping its world pose when asked.
    void setParent(Ref<Entity> parent, bool keepWorldPose = true);
    /// Descendant by slash-separated path of names ("Cells/Cell 3"); null when none.
    Entity* findPath(std::string_view path) const;
    /// Index among the parent's children (or the scene's top level).
    std::size_t siblingIndex() const;
    /// The scene it lives in; null for a template's detached entities.
    Scene* scene() const { return scene_; }

    // Transform. Rotations are quaternions; forward is +z.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    /// World scale, ignoring any shear from rotated, unevenly scaled parents.
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }
    /// setPositionAndRotation, then hands back position() and rotation() as they now read, taking the parent's
    /// matrix and rotation once for all four.
    void setPositionAndRotation(Vec3 p, Quat q, Vec3& nowPosition, Quat& nowRotation);
    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    Vec3 forward() const { return rotation() * axis::forward; }
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }
    /// Turns so forward points at target, with up as the up hint.
    void lookAt(Vec3 target, Vec3 up = axis::up);
    /// Moves by delta, in world axes or the entity's own.
    void translate(Vec3 delta, Space space = Space::Self);
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    // Components.
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(std::make_unique<T>()));
    }
    /// Takes ownership; in a running scene, onCreate runs now (or when the entity first becomes active).
    Component& addComponent(std::unique_ptr<Component> component);
    const PooledVector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The first component of type T (or a subclass) on this entity.
    template <class T>
    Ref<T> getComponent() const {
        return Ref<T>(find<T>());
    }
    /// On this entity or its descendants, depth first; inactive descendants are skipped unless asked.
    template <class T>
    Ref<T> getComponentInChildren(bool includeInactive = false) const {
        return Ref<T>(findInChildren<T>(includeInactive));
    }
    template <class T>
    std::vector<Ref<T>> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        collect<T>(includeInactive, out);
        return out;
    }
    /// On this entity or its nearest ancestor that has one.
    template <class T>
    Ref<T> getComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_)
            if (T* c = e->find<T>()) return Ref<T>(c);
        return {};
    }
    /// Raw lookup for use within one hook; never store the result.
    template <class T>
    T* find() const {
        for (auto& c : components_) {
            // A final class has no subclass, so its exact type is the whole test (a failed dynamic_cast walks
            // the class tree, and a bone's lookups mostly fail).
            if constexpr (std::is_final_v<T>) {
                const Component& component = *c;
                if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
            } else if constexpr (std::is_same_v<T, Collider>) {
                if (Collider* collider = c->asCollider()) return collider;
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }

    /// Children in order (non-owning view; valid within one hook).
    const PooledVector<std::unique_ptr<Entity>>& children() const { return children_; }
    Entity* parentPtr() const { return parent_; }

private:
    friend class Scene;
    friend detail::Anchor* detail::anchorOf(const Entity& e);
    friend detail::Anchor* detail::existingAnchorOf(const Entity& e);

    template <class T>
    T* findInChildren(bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (T* c = find<T>()) return c;
        for (auto& ch : children_)
            if (T* c = ch->findInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void collect(bool includeInactive, std::vector<Ref<T>>& out) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.emplace_back(*t);
        for (auto& ch : children_) ch->collect<T>(includeInactive, out);
    }
    void refreshActiveInHierarchy(bool parentActive);
    void refreshDestroyed(bool parentDestroyed);
    /// Joins scene with the whole subtree; returns the number of entities that joined.
    std::size_t attachTo(Scene* scene);

    // Interned, names and tags alike: a crowd has thousands of entities and its template a few dozen names.
    const std::string* name_;
    const std::string* tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;         // goes at the end of the frame: destroyed itself or under a destroyed entity
    bool destroyRequested_ = false;  // destroy() was called on this entity itself
    std::uint64_t id_;
    Entity* parent_ = nullptr;  // the parent owns this entity
    Scene* scene_ = nullptr;
    PooledVector<std::unique_ptr<Entity>> children_;
    PooledVector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    detail::AnchorOwner anchor_;
    inline static std::uint64_t hierarchyEdits_ = 0;
};

inline detail::Anchor* detail::anchorOf(const Entity& e) { return e.anchor_.get(const_cast<Entity*>(&e)); }
inline detail::Anchor* detail::existingAnchorOf(const Entity& e) { return e.anchor_.existing(); }

}  // namespace host
