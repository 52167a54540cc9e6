// Scene: the entities of one level, their components in creation order, their timed tasks and the scene's
// systems (the physics world plugs in here). The World drives it through the frame order.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/log.h"
#include "host/core/scheduler.h"

namespace host {

class World;

/// A per-scene service with a slot in the frame order; the physics world is one.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Step 3, after the physics ticks of one fixed step: step the world and deliver its events.
    virtual void physicsStep(float /*fixedDelta*/) {}
};

/// Present in a scene whose components read W, A, S and D themselves (a keyboard mover): those letters then
/// leave the joystick axes to the arrow keys. A component claims them with `scene.system<LetterKeysTaken>()`.
class LetterKeysTaken : public SceneSystem {
public:
    explicit LetterKeysTaken(Scene&) {}
};

class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Building.
    /// A new entity at the top level or under parent. In a running scene its components' onCreate runs as
    /// they are added; while the scene is loading, at start().
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    /// Copies prototype's hierarchy (a template or a scene entity) into the scene. References inside the copy to
    /// the prototype's own entities and components point at the copies. Every onCreate runs inside this call.
    Ref<Entity> spawn(const Entity& prototype, Vec3 position, Quat rotation, Entity* parent = nullptr);
    Ref<Entity> spawn(const TemplateRef& tmpl, Vec3 position, Quat rotation, Entity* parent = nullptr);
    /// Copies prototype without attaching it anywhere (templates instancing templates use this).
    static std::unique_ptr<Entity> cloneDetached(const Entity& prototype);
    /// Moves a detached entity under a detached parent, as its last child (the loader builds templates this way).
    static Entity& adoptDetached(std::unique_ptr<Entity> child, Entity& parent);
    /// Marks the entity and its descendants; the removal takes effect at the end of the frame.
    void destroy(Entity& entity);
    void destroy(const Ref<Entity>& entity) {
        if (Entity* e = entity.get()) destroy(*e);
    }
    /// Ends the loading phase: runs onCreate of every entity built so far, in creation order.
    void start();
    bool started() const { return started_; }

    // Looking things up.
    const PooledVector<std::unique_ptr<Entity>>& roots() const { return roots_; }
    /// Entity by slash-separated path from the top level ("Wall/Cells"); null when none.
    Entity* findPath(std::string_view path) const;
    Ref<Entity> mainCamera() const { return mainCamera_; }
    void setMainCamera(Ref<Entity> camera) { mainCamera_ = std::move(camera); }
    /// Every live component in creation order (internal view for systems; valid within one frame step).
    const std::vector<Component*>& components() const { return components_; }
    std::size_t entityCount() const { return entityCount_; }

    /// World gravity for this scene, metres per second squared.
    Vec3 gravity{0, -9.81f, 0};

    TaskScheduler& tasks() { return tasks_; }

    /// The scene's system of type S, created on first use (S is constructible from Scene&).
    template <class S>
    S& system() {
        auto it = systems_.find(typeid(S));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        systems_.emplace(typeid(S), std::move(s));
        systemOrder_.push_back(&ref);
        return ref;
    }
    template <class S>
    S* findSystem() const {
        auto it = systems_.find(typeid(S));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    /// Calls one hook of a component; an exception is logged as one line naming component and entity, and the
    /// frame goes on. A hook that keeps failing is logged once, then counted (see reportHookFailure).
    template <class F>
    static void invoke(Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (...) {
            reportHookFailure(c, hook, std::current_exception());
        }
    }
    /// Logs the first failure of each component's hook; repeats are counted and logged as "... failed N more
    /// times" every kRepeatReportSeconds of game or real time, when the component goes and when the scene ends.
    static void reportHookFailure(Component& c, const char* hook, std::exception_ptr error);
    /// Seconds between two lines counting the repeats of one failing hook.
    static constexpr double kRepeatReportSeconds = 5.0;

private:
    friend class Entity;
    friend class World;  // the only caller of the frame steps, in the fixed frame order
    void runFirstFrameHooks();
    void runPhysicsStep(float fixedDelta);
    void runFrameTicks();
    void processRemovals();
    void registerComponent(Component& c);
    void createComponent(Component& c);
    void onBecameActive(Entity& e);
    std::unique_ptr<Entity> detach(Entity& e);
    void countHookFailure(Component& c, const char* hook, std::string label, std::exception_ptr error);
    /// Logs the repeats not yet reported of every failing hook whose component is in `componentIds` (all when null).
    void reportRepeats(const std::unordered_set<std::uint64_t>* componentIds);

    struct HookFailures {
        std::string label;  // "Type.hook on entity 'Name'"
        long unreported = 0;
        double reportedAtGameTime = 0, reportedAtRealTime = 0;
    };

    World& world_;
    std::string name_;
    PooledVector<std::unique_ptr<Entity>> roots_;  // of the same type as an entity's children
    std::vector<Component*> components_;           // creation order
    /// The components of components_ that have not shown an empty onFrame / onPhysicsTick, in creation order
    /// (null where dropped until the pass ends): a crowd's colliders and bodies leave them after their
    /// first tick, so the passes walk only what has a hook.
    std::vector<Component*> frameHooks_, physicsHooks_;
    /// The classes seen to keep the empty onFrame / onPhysicsTick (by type_info address, sorted): their
    /// components leave the lists, or never join them, without a call. Most of a level's components wait on
    /// inactive entities (screens, pools) and would otherwise be looked at every frame and step until they start.
    std::vector<const std::type_info*> noFrameHookTypes_, noPhysicsTickHookTypes_;
    bool compactHooks_ = false;
    bool hooklessTypesGrew_ = false;
    void noteHooklessType(std::vector<const std::type_info*>& types, const Component& c);
    void compactHookLists();
    std::vector<Component*> pendingFirstFrame_;  // created, not yet started
    std::vector<Entity*> pendingDestroy_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    TaskScheduler tasks_;
    std::map<std::pair<std::uint64_t, std::string>, HookFailures> hookFailures_;  // by component id and hook
    Ref<Entity> mainCamera_;
    std::size_t entityCount_ = 0;
    bool started_ = false;
    bool compactPending_ = false;
};

}  // namespace host
