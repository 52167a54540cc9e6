// Registration of the stickman components, and their content rules: every bone collider a ragdoll stickman
// gathers moves through its body, so each needs a Rigidbody on its entity or above; the fighting stickmen's
// contract (stickman_rules.h).
#include "stickmen/register.h"

#include <algorithm>

#include "board/register.h"
#include "board/wall.h"
#include "host/core/fields.h"
#include "host/core/scene.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/render/camera.h"
#include "stickmen/ragdoll_colliders.h"
#include "stickmen/replaced_dummy_stickman.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickman_controller.h"
#include "stickmen/stickman_rules.h"
#include "stickmen/stickman_spawner.h"
#include "stickmen/stickmen_catcher.h"
#include "stickmen/target_manager.h"
#include "stickmen/trace_events.h"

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

/// The wall pays its combos out through the StickmanSpawner on the main camera (the board's ComboPayout).
void checkPayout(const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    const bool anyWall = std::any_of(scene.components().begin(), scene.components().end(),
                                     [](const host::Component* c) { return dynamic_cast<const Wall*>(c); });
    const host::Entity* camera = scene.mainCamera().get();
    if (!anyWall || !camera || !camera->find<host::Camera>()) return;  // the main camera's own error says it all
    if (!camera->find<StickmanSpawner>())
        issues.push_back({{},
                          "mainCamera",
                          "the main camera '" + camera->name() +
                              "' must carry the StickmanSpawner (the wall pays combos out through it)"});
}

}  // namespace

void registerStickmenComponents() {
    for (const host::TraceEventType* e : events::kStickmenEvents) host::traceEvents().add(*e);
    host::registry().add<StickmanSpawner>("StickmanSpawner");
    host::registry().add<ShootableStickman>("ShootableStickman");
    host::registry().add<ReplacedDummyStickman>("ReplacedDummyStickman");
    host::registry().add<SpecialStickmenCatcher>("SpecialStickmenCatcher");
    host::registry().addComponentCheck<ShootableStickman>("shot stickman bodies",
                                                          checkRagdollBodies<ShootableStickman>);
    host::registry().addComponentCheck<ReplacedDummyStickman>("dummy stickman bodies",
                                                              checkRagdollBodies<ReplacedDummyStickman>);
    host::registry().add<TargetManager>("TargetManager");
    host::registry().add<StickmanController>("StickmanController");
    host::registry().addComponentCheck<StickmanController>("stickman bodies", checkRagdollBodies<StickmanController>);
    // A fighter that could not land, animate, move or be told apart from its opponents never starts: checked in
    // the file that writes it, and the level it fights in.
    host::registry().addComponentCheck<StickmanController>("fighting stickman", checkFighter);
    host::registry().addSceneCheck("fighting stickmen", checkStickmen);
    host::registry().addSceneCheck("combo payout", checkPayout);
    registerBoardComponents();  // the rules below are about the wall's fields
    // A knocked-off dummy is thrown along the shot through the ReplacedDummyStickman on its root.
    host::registry().requireTemplateRoot<ReplacedDummyStickman>("Wall", "FriendlyReplacedDummyStickman");
    host::registry().requireTemplateRoot<ReplacedDummyStickman>("Wall", "EnemyReplacedDummyStickman");
}

}  // namespace game
