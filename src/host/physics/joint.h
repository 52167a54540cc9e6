// Joint: the base of the ragdoll joints. It ties the Rigidbody on its own entity to connectedBody (or to the
// world when none is set). The joint's frame is fixed when both bodies are first in the world together.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/physics/rigidbody.h"
#include "host/physics/state_handle.h"

namespace host {

class Rigidbody;

class Joint : public Component {
public:
    void onCreate() override;

    /// The other body; absent ties the body to a fixed point in the world.
    Ref<Rigidbody> connectedBody;
    /// Pivot in the own entity's local space, metres.
    Vec3 anchor{0};
    /// Main axis in the own entity's local space (hinge axis, twist axis).
    Vec3 axis{1, 0, 0};
    /// Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    /// Internal: the world's state for this joint (null before it joins a scene).
    physics::detail::JointState* state() const { return state_.get(); }

protected:
    /// Declares the fields every joint has.
    template <class C>
    static void declareCommon(Fields<C>& f) {
        HOST_FIELD(f, connectedBody, optional);
        HOST_FIELD(f, anchor);
        HOST_FIELD(f, axis);
        HOST_FIELD(f, enableCollision);
    }

private:
    physics::detail::StateHandle<physics::detail::JointState> state_;
};

}  // namespace host
