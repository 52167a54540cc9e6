// Entity: hierarchy, activity and transforms; see entity.h.
#include "host/core/entity.h"

#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <unordered_set>

#include "host/core/log.h"
#include "host/core/scene.h"

namespace host {

namespace {
// The constructor takes the current value and then increments it, so ids start at 1 and follow
// construction order.
std::uint64_t nextEntityId = 1;

/// One lasting copy of every name and tag ever set (bounded by the content's); the set's nodes never move.
const std::string* intern(std::string_view text) {
    static std::mutex guard;
    static std::unordered_set<std::string> texts;
    std::lock_guard<std::mutex> lock(guard);
    // emplace hands back the existing node when the text is already stored, so equal texts share
    // one address. Nothing is erased, which keeps every returned pointer valid.
    return &*texts.emplace(text).first;
}
const std::string* untagged() {
    // Looked up once and kept, so constructing an entity doesn't take the lock a second time for
    // its tag.
    static const std::string* const tag = intern("Untagged");
    return tag;
}
}  // namespace

Entity::Entity(std::string name) : name_(intern(name)), tag_(untagged()), id_(nextEntityId++) {}

// An unchanged name skips the lock and the set lookup.
void Entity::setName(std::string_view name) { name_ = *name_ == name ? name_ : intern(name); }
void Entity::setTag(std::string_view tag) { tag_ = *tag_ == tag ? tag_ : intern(tag); }

Entity::~Entity() {
    // Bottom-up: children first, then own components, newest first, so nothing outlives what it hangs on.
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
}

void Entity::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logError("entity '" + *name_ + "': layer " + std::to_string(layer) + " is outside 0..31; kept " +
                 std::to_string(layer_));
        return;
    }
    // The counter is shared by all entities, so setting the same layer again must not disturb
    // systems that watch it.
    if (layer != layer_) ++hierarchyEdits_;
    layer_ = layer;
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool wasActive = activeInHierarchy_;
    // A top-level entity has no parent to hold it back, hence true.
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // Runs after the whole subtree is refreshed, and only on a real change from off to on:
    // switching on an entity under an inactive parent sets its own flag but notifies nobody.
    if (!wasActive && activeInHierarchy_ && scene_) scene_->onBecameActive(*this);
}

void Entity::refreshActiveInHierarchy(bool parentActive) {
    // Counted only when it changes: a spawn's new entities bring new physics records, which are looked at anyway.
    const bool active = parentActive && activeSelf_;
    if (active != activeInHierarchy_) ++hierarchyEdits_;
    activeInHierarchy_ = active;
    for (auto& c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

void Entity::refreshDestroyed(bool parentDestroyed) {
    // Recomputed rather than latched, so an entity marked only through its parent is cleared again
    // once it moves elsewhere.
    destroyed_ = destroyRequested_ || parentDestroyed;
    for (auto& c : children_) c->refreshDestroyed(destroyed_);
}

Ref<Entity> Entity::child(std::size_t index) const {
    return index < children_.size() ? Ref<Entity>(*children_[index]) : Ref<Entity>();
}

Ref<Entity> Entity::root() const {
    const Entity* e = this;
    while (e->parent_) e = e->parent_;
    return Ref<Entity>(const_cast<Entity&>(*e));
}

std::size_t Entity::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots() : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

// Takes one name per round: "Cells/Cell 3" first matches "Cells", then "Cell 3". An empty path
// returns this entity. Among siblings with equal names only the first is followed, with no
// backtracking if the rest of the path fails there.
Entity* Entity::findPath(std::string_view path) const {
    const Entity* e = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Entity* next = nullptr;
        for (auto& c : e->children_)
            if (*c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        e = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Entity*>(e);
}

void Entity::setParent(Ref<Entity> newParentRef, bool keepWorldPose) {
    Entity* newParent = newParentRef.get();
    if (newParent == parent_) return;
    // The walk starts at the new parent itself, so parenting an entity to itself is refused too. A
    // cycle would make the recursive transform getters and root() run forever.
    for (Entity* p = newParent; p; p = p->parent_)
        if (p == this) {
            logError("entity '" + *name_ + "': cannot become a child of its own descendant '" + *newParent->name_ +
                     "'");
            return;
        }
    if (!scene_) {
        logError("entity '" + *name_ + "': only entities in a scene can change parent");
        return;
    }
    // The world pose must be read while parent_ still names the old parent.
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    ++hierarchyEdits_;
    // From here until the push below, this local pointer is the entity's only owner.
    std::unique_ptr<Entity> self = scene_->detach(*this);
    bool wasActive = activeInHierarchy_;
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));
    // parent_ is already the new parent, so these setters convert the saved pose into its space.
    // Without the flag the local values stay and the world pose follows the new parent.
    if (keepWorldPose) {
        setPosition(p);
        setRotation(q);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 2 under a parent of scale 4 gives local 0.5. An axis where the parent's
        // scale is 0 cannot be divided, so it takes the world value.
        localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
    }
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // What leaves a destroyed entity before the removal stays; what joins one goes with it.
    refreshDestroyed(parent_ && parent_->destroyed_);
    if (!wasActive && activeInHierarchy_) scene_->onBecameActive(*this);
}

// Both matrices are affine (last row 0, 0, 0, 1), so they are built and multiplied without the products by
// that row's zeros and one: the figures are those of glm's translate * rotate * scale and 4 x 4 product (the same
// additions in the same order; at most a zero's sign differs) at about a third of the work.
glm::mat4 Entity::localMatrix() const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4 m;
    // Scaling the rotation's columns equals rotation times scale, so scale applies first, then
    // rotation, then translation.
    m[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
    m[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
    m[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

namespace {
// Both inputs must have the last row 0, 0, 0, 1. The first three columns are directions and leave
// out a's translation; the fourth is a point and adds it.
glm::mat4 affineProduct(const glm::mat4& a, const glm::mat4& b) {
    const glm::vec3 a0(a[0]), a1(a[1]), a2(a[2]), a3(a[3]);
    glm::mat4 m;
    for (int i = 0; i < 3; ++i) m[i] = glm::vec4(a0 * b[i][0] + a1 * b[i][1] + a2 * b[i][2], 0.0f);
    m[3] = glm::vec4(a0 * b[3][0] + a1 * b[3][1] + a2 * b[3][2] + a3, 1.0f);
    return m;
}
}  // namespace

glm::mat4 Entity::worldMatrix() const {
    // Nothing is cached: each call multiplies up to the root, so its cost grows with depth.
    return parent_ ? affineProduct(parent_->worldMatrix(), localMatrix()) : localMatrix();
}

Vec3 Entity::position() const {
    return parent_ ? Vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Entity::setPosition(Vec3 world) {
    // Needs an invertible parent matrix, so no ancestor may have a zero scale on an axis.
    localPosition_ = parent_ ? Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

Quat Entity::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Entity::setRotation(Quat world) {
    // Normalizing keeps rounding errors from building up over repeated sets.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

void Entity::setPositionAndRotation(Vec3 p, Quat q, Vec3& nowPosition, Quat& nowRotation) {
    if (!parent_) {
        localPosition_ = nowPosition = p;
        localRotation_ = nowRotation = q;
        return;
    }
    const glm::mat4 parentMatrix = parent_->worldMatrix();
    const Quat parentRotation = parent_->rotation();
    localPosition_ = Vec3(glm::inverse(parentMatrix) * glm::vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parentRotation) * q);
    // Recomputed from the stored local values instead of echoing p and q, so the caller sees the
    // same rounding a later getter would give.
    nowPosition = Vec3(parentMatrix * glm::vec4(localPosition_, 1.0f));
    nowRotation = parentRotation * localRotation_;
}

// Multiplies axis by axis: parent (2, 1, 1) and local (3, 1, 1) give (6, 1, 1), whatever the
// rotations.
Vec3 Entity::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Entity::lookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // The limit is on the squared length, so targets closer than about 1e-6 leave the rotation
    // alone; they give no usable direction.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, up));
}

void Entity::translate(Vec3 delta, Space space) {
    // Self turns delta by the world rotation but does not scale it, so its length stays in world
    // units.
    Vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + worldDelta);
}

Vec3 Entity::transformPoint(Vec3 local) const { return Vec3(worldMatrix() * glm::vec4(local, 1.0f)); }

Vec3 Entity::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

Component& Entity::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and list entry are set before registration and onCreate, so the hook can already reach
    // its entity and find itself there.
    c.owner_ = this;
    components_.push_back(std::move(component));
    if (scene_) {
        scene_->registerComponent(c);
        if (scene_->started() && activeInHierarchy_) scene_->createComponent(c);
    }
    return c;
}

std::size_t Entity::attachTo(Scene* scene) {
    scene_ = scene;
    for (auto& c : components_) scene->registerComponent(*c);
    // Counts itself plus its subtree: an entity with two childless children returns 3.
    std::size_t n = 1;
    for (auto& ch : children_) n += ch->attachTo(scene);
    return n;
}

}  // namespace host
