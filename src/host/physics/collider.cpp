// Collider base: registration with the scene's physics world and the attached-body query.
#include "host/physics/collider.h"

#include "host/physics/physics_internal.h"
#include "host/physics/rigidbody.h"

namespace host {

void Collider::onCreate() {
    if (!state_) state_.reset(new physics::detail::ColliderState(PhysicsWorld::of(scene()).impl(), *this));
}

Ref<Rigidbody> Collider::attachedRigidbody() const { return entity().getComponentInParent<Rigidbody>(); }

}  // namespace host
