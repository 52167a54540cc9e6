// Joint base: registration with the scene's physics world; the world makes the Bullet constraint.
#include "host/physics/joint.h"

#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/cone_twist_joint.h"
#include "host/physics/hinge_joint.h"
#include "host/physics/physics_internal.h"
#include "host/physics/sphere_collider.h"

namespace host {

void Joint::onCreate() {
    if (!state_) state_.reset(new physics::detail::JointState(PhysicsWorld::of(scene()).impl(), *this));
}

namespace physics {
void registerComponents() {
    registry().add<Rigidbody>("Rigidbody");
    registry().add<BoxCollider>("BoxCollider");
    registry().add<SphereCollider>("SphereCollider");
    registry().add<CapsuleCollider>("CapsuleCollider");
    registry().add<HingeJoint>("HingeJoint");
    registry().add<ConeTwistJoint>("ConeTwistJoint");
}
}  // namespace physics

}  // namespace host
