// Joint base: registration with the scene's physics world; the world makes the Bullet constraint.
#include "host/physics/joint.h"

#include "host/physics/physics_internal.h"

namespace host {

void Joint::onCreate() {
    if (!state_) state_.reset(new physics::detail::JointState(PhysicsWorld::of(scene()).impl(), *this));
}

}  // namespace host
