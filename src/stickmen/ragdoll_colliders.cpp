// The ragdoll collider set: gathering the bones and switching them between limp and animated.
#include "stickmen/ragdoll_colliders.h"

#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"

namespace game {

namespace {
/// The collider's body, found raw within the call: a Ref would give every bone's body an anchor for good (a
/// crowd's worth), and the ragdoll keeps only its colliders.
host::Rigidbody& bodyOf(const host::Collider& c) {
    for (const host::Entity* e = &c.entity(); e; e = e->parentPtr())
        if (host::Rigidbody* r = e->find<host::Rigidbody>()) return *r;
    host::detail::throwMissing(typeid(host::Rigidbody));
}
}  // namespace

void gatherRagdollColliders(const host::Entity& owner, RagdollColliderList& out) {
    for (host::Ref<host::Collider>& c : owner.getComponentsInChildren<host::Collider>())
        if (&c->entity() != &owner) out.push_back(std::move(c));
}

void switchRagdoll(const RagdollColliderList& colliders, bool turnOn) {
    for (const host::Ref<host::Collider>& c : colliders) {
        c->setTrigger(!turnOn);
        host::Rigidbody& body = bodyOf(*c);
        body.setVelocity(host::Vec3(0));
        body.setKinematic(!turnOn);
    }
}

void setRagdollVelocity(const RagdollColliderList& colliders, host::Vec3 velocity) {
    for (const host::Ref<host::Collider>& c : colliders) bodyOf(*c).setVelocity(velocity);
}

void pushRagdoll(const RagdollColliderList& colliders, host::Vec3 impulse) {
    // Once per collider: a bone whose body carries several colliders is pushed several times.
    for (const host::Ref<host::Collider>& c : colliders) bodyOf(*c).addForce(impulse, host::ForceMode::Impulse);
}

}  // namespace game
