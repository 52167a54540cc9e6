// Registration of the stickman components, and their content rule: every bone collider a ragdoll stickman
// gathers moves through its body, so each needs a Rigidbody on its entity or above.
#include "stickmen/register.h"

#include "host/core/fields.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "stickmen/ragdoll_colliders.h"
#include "stickmen/replaced_dummy_stickman.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickman_spawner.h"
#include "stickmen/stickmen_catcher.h"

namespace game {

namespace {

template <class Ragdoll>
void checkRagdollBodies(const Ragdoll& stickman, std::vector<host::SceneIssue>& issues) {
    RagdollColliderList bones;
    gatherRagdollColliders(stickman.entity(), bones);
    for (const host::Ref<host::Collider>& bone : bones) {
        if (bone->attachedRigidbody()) continue;
        issues.push_back({host::Ref<host::Component>(const_cast<Ragdoll&>(stickman)), "",
                          "every bone collider below a ragdoll stickman needs a Rigidbody on its entity or above "
                          "(the ragdoll moves the bones' bodies); '" +
                              bone->entity().name() + "' has none"});
        return;  // one bone says it; the rest are the same mistake
    }
}

}  // namespace

void registerStickmenComponents() {
    host::registry().add<StickmanSpawner>("StickmanSpawner");
    host::registry().add<ShootableStickman>("ShootableStickman");
    host::registry().add<ReplacedDummyStickman>("ReplacedDummyStickman");
    host::registry().add<SpecialStickmenCatcher>("SpecialStickmenCatcher");
    host::registry().addComponentCheck<ShootableStickman>("shot stickman bodies",
                                                          checkRagdollBodies<ShootableStickman>);
    host::registry().addComponentCheck<ReplacedDummyStickman>("dummy stickman bodies",
                                                              checkRagdollBodies<ReplacedDummyStickman>);
}

}  // namespace game
