// The turret's content rules; see turret_rules.h.
#include "turrets/turret_rules.h"

#include <string>

#include "host/animation/animator.h"
#include "host/core/scene.h"
#include "host/render/camera.h"
#include "host/render/line_renderer.h"
#include "board/wall.h"
#include "level/level_manager.h"
#include "stickmen/shootable_stickman.h"
#include "turrets/turret.h"

namespace game {

namespace {

std::string quoted(const host::Entity& e) { return "'" + e.name() + "'"; }

std::string number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

bool hasWall(const host::Scene& scene) {
    for (host::Component* c : scene.components())
        if (dynamic_cast<const Wall*>(c)) return true;
    return false;
}

void checkTurret(Turret& turret, const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    const host::Ref<host::Component> at(turret);
    const std::string where = " on " + quoted(turret.entity());
    auto issue = [&](const char* field, std::string what) { issues.push_back({at, field, std::move(what)}); };

    // A missing main camera, or one without a Camera, is reported by its own rule, and a board reports a main
    // camera without the LevelManager itself; this covers a turret in a scene without a wall.
    const host::Entity* camera = scene.mainCamera().get();
    if (camera && camera->find<host::Camera>() && !camera->find<LevelManager>() && !hasWall(scene))
        issue("levelManager", "the turret" + where +
                                  " reads the level's flags and side materials from a LevelManager on the main "
                                  "camera; the main camera " + quoted(*camera) + " has none");

    // Missing required references are the loader's own errors.
    if (const host::LineRenderer* line = turret.lineRenderer.get(); line && line->positionCount() != 3)
        issue("lineRenderer", "the laser sight " + quoted(line->entity()) +
                                  " needs three points (muzzle, target, past the target); found " +
                                  std::to_string(line->positionCount()));

    if (const host::Animator* barrel = turret.BarrelAnim.get()) {
        const host::AnimatorControllerRef& controller = barrel->controller();
        const int shoot = controller ? controller->findParameter("Shoot") : -1;
        const bool isTrigger = shoot >= 0 && controller->parameters[static_cast<std::size_t>(shoot)].kind ==
                                                 host::AnimatorParameterKind::Trigger;
        if (!isTrigger)
            issue("BarrelAnim", "the barrel's animator on " + quoted(barrel->entity()) +
                                    " must play a controller with a trigger \"Shoot\"; " +
                                    (controller ? "'" + controller->path + "' has none" : "it has no controller"));
    }

    if (!turret.ShootStickmen) return;
    if (!turret.ShootableStickman) {
        issue("ShootableStickman", "a required reference with ShootStickmen (a template path)" + where + ", not set");
    } else {
        const host::Template& shot = *turret.ShootableStickman;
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
    if (!(turret.InitialDelay >= 0))
        issue("InitialDelay", "with ShootStickmen a number of at least 0 (seconds before the first timed shot)" +
                                  where + "; got " + number(turret.InitialDelay));
}

}  // namespace

void checkTurrets(const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    for (host::Component* c : scene.components())
        if (auto* turret = dynamic_cast<Turret*>(c)) checkTurret(*turret, scene, issues);
}

}  // namespace game
