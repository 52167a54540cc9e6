// Collider base: registration with the scene's physics world and the attached-body query.
#include "host/physics/collider.h"

#include "host/physics/physics_internal.h"
#include "host/physics/rigidbody.h"

namespace host {

// The world lists the collider from onCreate; its state is made by the world's sync when first needed.
void Collider::onCreate() {
    if (!listWorld_.value) PhysicsWorld::of(scene()).impl().addCollider(*this);
}

Collider::~Collider() {
    state_.reset(nullptr);
    if (listWorld_.value) listWorld_.value->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger != isTrigger_ && listWorld_.value) listWorld_.value->sweepNeeded = true;
    isTrigger_ = trigger;
}

void Collider::setEnabled(bool enabled) {
    if (enabled != enabled_ && listWorld_.value) listWorld_.value->sweepNeeded = true;
    enabled_ = enabled;
}

Ref<Rigidbody> Collider::attachedRigidbody() const { return entity().getComponentInParent<Rigidbody>(); }

}  // namespace host
