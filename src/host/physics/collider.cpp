// Collider base: registration with the scene's physics world and the attached-body query.
#include "host/physics/collider.h"

#include "host/physics/physics_internal.h"
#include "host/physics/rigidbody.h"

namespace host {

// The world lists the collider from onCreate; its state is made by the world's sync when first needed.
void Collider::onCreate() {
    if (!listing_->world) PhysicsWorld::of(scene()).impl().addCollider(*this);
}

Collider::~Collider() {
    state_.reset(nullptr);
    if (listing_->world) listing_->world->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger != isTrigger_ && listing_->world) listing_->world->sweepNeeded = true;
    isTrigger_ = trigger;
}

void Collider::setEnabled(bool enabled) {
    if (enabled != enabled_ && listing_->world) listing_->world->sweepNeeded = true;
    enabled_ = enabled;
}

Ref<Rigidbody> Collider::attachedRigidbody() const { return entity().getComponentInParent<Rigidbody>(); }

}  // namespace host
