// Collider base: registration with the scene's physics world and the attached-body query.
#include "host/physics/collider.h"

#include "host/physics/physics_internal.h"
#include "host/physics/rigidbody.h"

namespace host {

void Collider::onCreate() {
    if (!state_) state_.reset(new physics::detail::ColliderState(PhysicsWorld::of(scene()).impl(), *this));
}

void Collider::setTrigger(bool trigger) {
    if (trigger != isTrigger_ && state_) state_->world.sweepNeeded = true;
    isTrigger_ = trigger;
}

void Collider::setEnabled(bool enabled) {
    if (enabled != enabled_ && state_) state_->world.sweepNeeded = true;
    enabled_ = enabled;
}

Ref<Rigidbody> Collider::attachedRigidbody() const { return entity().getComponentInParent<Rigidbody>(); }

}  // namespace host
