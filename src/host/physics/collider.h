// Collider: the base of box, sphere and capsule colliders. A solid collider is part of its attached body's
// shape (or static when it has none); a trigger reports overlaps and pushes nothing.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/physics/physics_world.h"
#include "host/physics/state_handle.h"

namespace host {

class Rigidbody;

class Collider : public Component {
    // First, so the flags fill the base's tail and the members leave no gaps: a crowd has thousands of colliders.
    bool isTrigger_ = false;
    bool enabled_ = true;

public:
    ~Collider() override;
    void onCreate() override;
    Collider* asCollider() final { return this; }

    /// Offset of the shape's centre from the entity's origin, in the entity's local (scaled) space.
    Vec3 center{0};

private:
    /// The world whose list holds this collider from onCreate on (null before), and its place there.
    Transient<std::uint32_t> listIndex_;
    Transient<PhysicsWorld::Impl*> listWorld_;

public:
    /// A trigger reports overlap events and has no contact response. Takes effect from the next physics step.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// A disabled collider leaves the physics world (its pairs end) until enabled again.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    /// The nearest Rigidbody on this entity or an ancestor; absent for a static collider.
    Ref<Rigidbody> attachedRigidbody() const;

    /// Internal: the world's state for this collider; null before it joins a scene, and while it is a trigger
    /// whose layer touches nothing (a living stickman's bones: most colliders of a crowd), until that changes.
    physics::detail::ColliderState* state() const { return state_.get(); }

protected:
    /// Declares the fields every collider has.
    template <class C>
    static void declareCommon(Fields<C>& f) {
        HOST_FIELD(f, center);
        HOST_FIELD(f, isTrigger_);
        HOST_FIELD(f, enabled_);
    }

private:
    friend struct physics::detail::ColliderState;
    friend struct PhysicsWorld::Impl;
    physics::detail::StateHandle<physics::detail::ColliderState> state_;
};

}  // namespace host
