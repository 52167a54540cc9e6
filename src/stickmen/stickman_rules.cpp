// The fighting stickmen's content rules; see stickman_rules.h.
#include "stickmen/stickman_rules.h"

#include <string>

#include "host/animation/animator.h"
#include "host/core/scene.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "level/level_manager.h"
#include "stickmen/stickman_controller.h"
#include "stickmen/stickman_spawner.h"
#include "stickmen/target_manager.h"

namespace game {

namespace {

// Tests how stickmen are set up and appends a SceneIssue to the caller's list for each broken
// rule. checkFighter judges a single controller's entity: rootProblems returns field and message
// pairs, which it then ties to that controller. checkStickmen walks a whole scene instead, looking
// for the managers on the main camera and comparing each fighter template's Friendly flag with the
// spawner field that holds it. It doesn't call rootProblems, so animator, body, collider and tag
// are judged only through checkFighter.
std::string quoted(const host::Entity& e) { return "'" + e.name() + "'"; }

/// One broken rule: the private field it is about and what was expected.
struct Problem {
    // Filled from string literals only, so the pointer outlives the Problem that carries it.
    const char* field;
    std::string message;
};

/// The rules of a stickman root carrying `controller`; `what` names the root in messages.
std::vector<Problem> rootProblems(const StickmanController& controller, const std::string& what) {
    // Rules are gathered rather than stopping at the first, so a missing Rigidbody and a wrong tag
    // come out of the same pass. Only the animator faults exclude one another, since each test
    // needs the one before it to hold. An empty result means the root meets the contract.
    std::vector<Problem> out;
    const host::Entity& root = controller.entity();
    const host::Animator* animator = root.find<host::Animator>();
    if (!animator) {
        out.push_back({"animator", what + " must carry an Animator (the stickman's animations)"});
    } else if (const host::AnimatorControllerRef& c = animator->controller(); !c) {
        out.push_back({"animator", "the Animator on " + what + " must play a controller"});
    } else {
        std::string missing;
        // Kind counts as well as name: a "Run" declared as a bool is still listed as the missing
        // trigger "Run".
        auto need = [&](const char* name, host::AnimatorParameterKind kind) {
            const int i = c->findParameter(name);
            // The sign is tested before the cast, because a negative index would turn into a huge
            // std::size_t.
            if (i >= 0 && c->parameters[static_cast<std::size_t>(i)].kind == kind) return;
            const char* kindName = kind == host::AnimatorParameterKind::Trigger ? "trigger" : "bool";
            // Names collect into one list, so lacking Land and AttackBool reads: trigger "Land",
            // bool "AttackBool".
            missing += std::string(missing.empty() ? "" : ", ") + kindName + " \"" + name + "\"";
        };
        need("Land", host::AnimatorParameterKind::Trigger);
        need("Run", host::AnimatorParameterKind::Trigger);
        need("Win", host::AnimatorParameterKind::Trigger);
        need("AttackBool", host::AnimatorParameterKind::Bool);
        if (!missing.empty())
            out.push_back({"animator", "the Animator on " + what + " plays '" + c->path + "', which lacks the " +
                                           missing + " that the stickman sets"});
    }
    if (!root.find<host::Rigidbody>())
        out.push_back({"animRB", what + " must carry a Rigidbody (its velocity moves the living stickman)"});
    // Every component is examined because a trigger may sit beside the solid collider, and looking
    // at just one collider could miss the solid one.
    bool solid = false;
    for (const auto& c : root.components())
        if (const auto* collider = dynamic_cast<const host::Collider*>(c.get()); collider && !collider->isTrigger())
            solid = true;
    if (!solid)
        out.push_back({"collider", what + " must carry a solid collider of its own (it meets the ground and its "
                                          "opponents); the bones' colliders do not count"});
    // The flag decides and the tag must follow: Friendly set to true on a root tagged "Enemy" is
    // reported against the Friendly field.
    const char* tag = controller.Friendly ? "Friendly" : "Enemy";
    if (!root.compareTag(tag))
        out.push_back({"Friendly", what + " is " + (controller.Friendly ? "friendly" : "an enemy") +
                                       ", so it must be tagged \"" + tag +
                                       "\" (opponents and damage zones read "
                                       "the tag); it is tagged '" +
                                       root.tag() + "'"});
    return out;
}

// Compares the template's flag with `friendly`, the side its spawner field stands for. A
// controller with Friendly true under EnemyStickmanPrefab yields "must have Friendly false".
void checkTemplateSide(StickmanSpawner& spawner, const char* field, const host::TemplateRef& tmpl, bool friendly,
                       std::vector<host::SceneIssue>& issues) {
    if (!tmpl || !tmpl->root) return;  // a missing required reference is the loader's own error
    // Issues point at the spawner and its field, not at the controller inside the template,
    // because the spawner's choice of template is what is being judged.
    const host::Ref<host::Component> at(spawner);
    const std::string what = "the root of '" + tmpl->path + "'";
    const StickmanController* controller = tmpl->root->find<StickmanController>();
    if (!controller)
        issues.push_back({at, field, what + " must carry a StickmanController"});
    else if (controller->Friendly != friendly)
        issues.push_back(
            {at, field, "the StickmanController on " + what + " must have Friendly " + (friendly ? "true" : "false")});
}

}  // namespace

void checkFighter(const StickmanController& controller, std::vector<host::SceneIssue>& issues) {
    // The cast only serves to build the reference; nothing is written through it here.
    const host::Ref<host::Component> at(const_cast<StickmanController&>(controller));
    // The loop variable is non-const so that each message can be moved out of the temporary
    // vector, which lives until the loop ends.
    for (Problem& p : rootProblems(controller, "the stickman " + quoted(controller.entity())))
        issues.push_back({at, p.field, std::move(p.message)});
}

void checkStickmen(const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    const host::Entity* camera = scene.mainCamera().get();
    auto levelWide = [&](const host::Component& c) {
        const host::Ref<host::Component> at(const_cast<host::Component&>(c));
        if (!camera) {
            issues.push_back({at, "targetManager",
                              "the stickmen find the TargetManager and LevelManager on the main "
                              "camera; the scene names no main camera"});
            // Without a camera the two lookups below would dereference null, so this one issue
            // stands in for both.
            return;
        }
        if (!camera->find<TargetManager>())
            issues.push_back(
                {at, "targetManager",
                 "the stickmen register with a TargetManager on the main camera; " + quoted(*camera) + " has none"});
        if (!camera->find<LevelManager>())
            issues.push_back({at, "levelManager",
                              "the stickmen read the level's end from a LevelManager on the main "
                              "camera; " +
                                  quoted(*camera) + " has none"});
    };
    // Shared by both branches below, so five stickmen and a spawner report a missing TargetManager
    // once, against whichever component comes first. A scene with no fighters never asks for the
    // managers.
    bool levelChecked = false;
    for (host::Component* c : scene.components()) {
        if (auto* controller = dynamic_cast<StickmanController*>(c)) {
            if (!levelChecked) levelWide(*controller);
            levelChecked = true;
        } else if (auto* spawner = dynamic_cast<StickmanSpawner*>(c)) {
            // The template reference is tested before its root is read; an unset template and an
            // empty root both end up as null.
            const auto* friendly =
                spawner->FriendlyStickmanPrefab ? spawner->FriendlyStickmanPrefab->root.get() : nullptr;
            const auto* enemy = spawner->EnemyStickmanPrefab ? spawner->EnemyStickmanPrefab->root.get() : nullptr;
            // One fighting side is enough. If only the enemy template has a controller, both are
            // still checked, and the friendly one is reported for lacking it.
            const bool spawnsFighters =
                (friendly && friendly->find<StickmanController>()) || (enemy && enemy->find<StickmanController>());
            // The spawner also drops props (the ragdoll fixture); only fighters have a contract.
            if (!spawnsFighters) continue;
            if (!levelChecked) levelWide(*spawner);
            levelChecked = true;
            checkTemplateSide(*spawner, "FriendlyStickmanPrefab", spawner->FriendlyStickmanPrefab, true, issues);
            checkTemplateSide(*spawner, "EnemyStickmanPrefab", spawner->EnemyStickmanPrefab, false, issues);
        }
    }
}

}  // namespace game
