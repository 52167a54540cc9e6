// Registration of the shapes and aiming components and their scene rules; see register.h.
#include "shapes/register.h"

#include "host/core/fields.h"
#include "host/core/log.h"
#include "level/level_manager.h"
#include "shapes/enemy_ghost.h"
#include "shapes/ghost.h"
#include "shapes/player_input.h"
#include "shapes/scene_rules.h"
#include "shapes/shape.h"
#include "shapes/shape_spawner.h"
#include "shapes/trace_events.h"

namespace game {

namespace {

/// The level's EnemyGhost entity is asked for a target whenever the enemy paints a cell, unless a second player
/// steers it (a red Ghost).
void checkEnemyGhost(const LevelManager& level, std::vector<host::SceneIssue>& issues) {
    const host::Entity* ghost = level.EnemyGhost.get();
    if (!ghost || ghost->find<EnemyGhost>()) return;
    const Ghost* steered = ghost->find<Ghost>();
    if (!steered)
        issues.push_back(host::SceneIssue::about(level, "EnemyGhost",
                                                 "an entity with an EnemyGhost (cells ask it for a target) or a Ghost "
                                                 "with Friendly false (a second player steers it); '" +
                                                     ghost->name() + "' has neither"));
    else if (steered->Friendly)
        issues.push_back(host::SceneIssue::about(
            level, "EnemyGhost",
            "the red marker '" + ghost->name() + "' carries a Ghost of the blue side; set its Friendly to false"));
}

}  // namespace

void registerShapesComponents() {
    for (const host::TraceEventType* e : events::kShapesEvents) host::traceEvents().add(*e);
    host::Registry& r = host::registry();
    r.add<Shape>("Shape");
    r.add<ShapeSpawner>("ShapeSpawner");
    r.add<PlayerInput>("PlayerInput");
    r.add<Ghost>("Ghost");
    r.add<EnemyGhost>("EnemyGhost");
    r.addComponentCheck<LevelManager>("level enemy ghost", checkEnemyGhost);
    // Content the shapes rely on and no single field states; a scene that breaks a rule never starts.
    r.addSceneCheck("shapes", [](const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
        ShapesSceneReport report = checkShapesScene(scene);
        for (host::SceneIssue& issue : report.errors) issues.push_back(std::move(issue));
        for (const std::string& line : report.warnings) host::logError(line);
    });
}

}  // namespace game
