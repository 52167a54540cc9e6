// The turret's content rules; see turret_rules.h.
#include "turrets/turret_rules.h"

#include <string>

#include "board/wall.h"
#include "host/animation/animator.h"
#include "host/core/scene.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/render/camera.h"
#include "host/render/line_renderer.h"
#include "host/render/particle_effect.h"
#include "level/level_manager.h"
#include "stickmen/shootable_stickman.h"
#include "turrets/turret.h"
#include "turrets/turret_damage_manager.h"
#include "turrets/turret_explosion.h"

namespace game {

namespace {

// Walks the scene's components and turns broken content rules of turrets, damage zones and bursts
// into issues that name the component, the field and what was found. checkTurrets picks the check
// by component type; checkTurret handles the level manager, laser sight, barrel and shot setup,
// and hands its issue-appending lambda to checkHealth for the blocks, damage pulses, effects and
// debris. The checks append and carry on instead of stopping at the first broken rule, so one pass
// can report several issues for the same turret.
std::string quoted(const host::Entity& e) { return "'" + e.name() + "'"; }

std::string number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// A null controller takes the same path as an unknown name, index -1, so callers may pass an
// animator's controller unchecked. A parameter of the right name but another kind does not count.
bool hasTrigger(const host::AnimatorControllerRef& controller, const char* name) {
    const int index = controller ? controller->findParameter(name) : -1;
    return index >= 0 &&
           controller->parameters[static_cast<std::size_t>(index)].kind == host::AnimatorParameterKind::Trigger;
}

/// The burst pushes rigid bodies: one at least must be on the entity or below it.
bool hasPieces(const TurretExplosion& explosion) {
    // The same query that TurretExplosion::Explode loops over, so an empty result means a burst
    // with nothing to push.
    return !explosion.entity().getComponentsInChildren<host::Rigidbody>().empty();
}

// A template so that it can take checkTurret's lambda directly; the lambda already carries the
// turret and the issue list.
template <class Issue>
void checkHealth(Turret& turret, Issue& issue) {
    // Four crumbling steps, each taking the last block and giving its effect the block's look.
    if (turret.Blocks.size() != 4)
        issue("Blocks", "the turret on " + quoted(turret.entity()) +
                            " crumbles in four steps and needs four blocks; found " +
                            std::to_string(turret.Blocks.size()));
    for (std::size_t i = 0; i < turret.Blocks.size(); ++i) {
        const host::Entity* b = turret.Blocks[i].get();
        // An unset entry still counts towards the four above, but there is nothing to inspect, and
        // two unset entries must not be taken for the same block listed twice.
        if (!b) continue;
        if (!b->find<host::Renderer>())
            issue("Blocks", "the block " + quoted(*b) + " needs a renderer (its crumbling effect takes its material)");
        // A second turn would find the block already gone, and the turret could never fall.
        for (std::size_t j = 0; j < i; ++j)
            if (turret.Blocks[j].get() == b) {
                issue("Blocks", "each block crumbles once, so the four must be different entities; " + quoted(*b) +
                                    " is listed twice");
                // One issue per repeated entry is enough: with A, B, A, A the third and fourth
                // entries each match the first and stop there, giving two issues instead of three.
                break;
            }
    }

    // The trigger is required only when pulses are switched on. In the message, the missing
    // animator has to be tested first, because the next case reads the controller through it.
    if (turret.AnimatePulseOnGettingDamage) {
        const host::Animator* body = turret.entity().find<host::Animator>();
        if (!body || !hasTrigger(body->controller(), "TakeDamage"))
            issue("AnimatePulseOnGettingDamage",
                  "damage pulses play the trigger \"TakeDamage\" on the animator of the turret's own entity " +
                      quoted(turret.entity()) + "; " +
                      (!body                ? std::string("it has no animator")
                       : body->controller() ? "'" + body->controller()->path + "' has no such trigger"
                                            : std::string("its animator has no controller")));
    }

    // No effect set is accepted here; a template that is set but has no root fails like one whose
    // root lacks the ParticleEffect.
    if (turret.DamageParticleSystem) {
        const host::Template& effect = *turret.DamageParticleSystem;
        if (!effect.root || !effect.root->find<host::ParticleEffect>())
            issue("DamageParticleSystem", "the root of '" + effect.path +
                                              "' must carry a ParticleEffect (it takes the block's or the side's "
                                              "material)");
    }

    // Applies the rule for bursts to the debris template and files the issue under the turret that
    // refers to it. Debris without any TurretExplosion passes.
    if (turret.StuntDouble && turret.StuntDouble->root)
        for (const host::Ref<TurretExplosion>& explosion :
             turret.StuntDouble->root->getComponentsInChildren<TurretExplosion>(true))
            if (!hasPieces(*explosion))
                issue("StuntDouble", "the TurretExplosion on " + quoted(explosion->entity()) + " in '" +
                                         turret.StuntDouble->path +
                                         "' needs rigid bodies on its entity or below to push; it has none");
}

bool hasWall(const host::Scene& scene) {
    for (host::Component* c : scene.components())
        if (dynamic_cast<const Wall*>(c)) return true;
    return false;
}

void checkTurret(Turret& turret, const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    const host::Ref<host::Component> at(turret);
    const std::string where = " on " + quoted(turret.entity());
    // Captures by reference, which holds because the lambda is used only during this call, here
    // and in checkHealth.
    auto issue = [&](const char* field, std::string what) { issues.push_back({at, field, std::move(what)}); };

    // A missing main camera, or one without a Camera, is reported by its own rule, and a board reports a main
    // camera without the LevelManager itself; this covers a turret in a scene without a wall.
    const host::Entity* camera = scene.mainCamera().get();
    // The order matters for cost: hasWall scans the components, and runs only once the camera is
    // known to lack a LevelManager.
    if (camera && camera->find<host::Camera>() && !camera->find<LevelManager>() && !hasWall(scene))
        issue("levelManager", "the turret" + where +
                                  " reads the level's flags and side materials from a LevelManager on the main "
                                  "camera; the main camera " +
                                  quoted(*camera) + " has none");

    // Missing required references are the loader's own errors.
    if (const host::LineRenderer* line = turret.lineRenderer.get(); line && line->positionCount() != 3)
        issue("lineRenderer", "the laser sight " + quoted(line->entity()) +
                                  " needs three points (muzzle, target, past the target); found " +
                                  std::to_string(line->positionCount()));

    if (const host::Animator* barrel = turret.BarrelAnim.get()) {
        const host::AnimatorControllerRef& controller = barrel->controller();
        if (!hasTrigger(controller, "Shoot"))
            issue("BarrelAnim", "the barrel's animator on " + quoted(barrel->entity()) +
                                    " must play a controller with a trigger \"Shoot\"; " +
                                    (controller ? "'" + controller->path + "' has none" : "it has no controller"));
    }

    // Stays above the early return below, so the health rules cover turrets that shoot no stickmen
    // too.
    checkHealth(turret, issue);

    // Everything after this concerns timed shots only; a rule meant for every turret belongs above
    // it.
    if (!turret.ShootStickmen) return;
    if (!turret.ShootableStickman) {
        issue("ShootableStickman", "a required reference with ShootStickmen (a template path)" + where + ", not set");
    } else {
        const host::Template& shot = *turret.ShootableStickman;
        // A template without a root ends up as null here and gets the same message as a root
        // without the component. The Renderer is read only after that test.
        const ShootableStickman* stickman = shot.root ? shot.root->find<ShootableStickman>() : nullptr;
        if (!stickman)
            issue("ShootableStickman", "the root of '" + shot.path + "' must carry a ShootableStickman");
        else if (!stickman->Renderer)
            issue("ShootableStickman", "the ShootableStickman on the root of '" + shot.path +
                                           "' must have its Renderer set (it takes the side material)");
    }
    // A rate of 0 would fire on every frame.
    if (!(turret.ShootingRate > 0))
        issue("ShootingRate", "with ShootStickmen a number greater than 0 (seconds between timed shots)" + where +
                                  "; got " + number(turret.ShootingRate));
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // reported as well. Unlike the rate, a delay of 0 passes.
    if (!(turret.InitialDelay >= 0))
        issue("InitialDelay", "with ShootStickmen a number of at least 0 (seconds before the first timed shot)" +
                                  where + "; got " + number(turret.InitialDelay));
}

void checkDamageZone(TurretDamageManager& zone, std::vector<host::SceneIssue>& issues) {
    const host::Entity& e = zone.entity();
    // The same lookup TurretDamageManager::onFirstFrame makes, whose result the zone then uses
    // every frame.
    if (!e.getComponentInParent<Turret>())
        issues.push_back({host::Ref<host::Component>(zone), "turret",
                          "the damage zone " + quoted(e) +
                              " hands its count to a Turret on its own entity or an ancestor; there is none"});
    // One trigger among the entity's own colliders is enough, and solid ones beside it are
    // allowed. Colliders on child entities are not looked at.
    bool trigger = false;
    for (const auto& c : e.components())
        if (const auto* collider = dynamic_cast<const host::Collider*>(c.get()))
            trigger = trigger || collider->isTrigger();
    if (!trigger)
        issues.push_back({host::Ref<host::Component>(zone), "stikmanColliders",
                          "the damage zone " + quoted(e) +
                              " counts the stickmen inside a trigger collider on its own entity; it has none"});
}

}  // namespace

void checkTurrets(const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    // A turret and a damage zone on the same entity are separate components, so each is visited
    // and checked in its own turn.
    for (host::Component* c : scene.components()) {
        if (auto* turret = dynamic_cast<Turret*>(c)) checkTurret(*turret, scene, issues);
        if (auto* zone = dynamic_cast<TurretDamageManager*>(c)) checkDamageZone(*zone, issues);
        // A burst placed directly in the scene is reported against itself, whereas checkHealth
        // reports one inside a debris template against the turret.
        if (auto* explosion = dynamic_cast<TurretExplosion*>(c); explosion && !hasPieces(*explosion))
            issues.push_back({host::Ref<host::Component>(*explosion), "ExplosionForce",
                              "the burst on " + quoted(explosion->entity()) +
                                  " needs rigid bodies on its entity or below to push; it has none"});
    }
}

}  // namespace game
