// Registration of the board components, and the board's content rules: what the cells and the wall reach for
// when the level starts is checked when the scene loads; see register.h.
#include "board/register.h"

#include "board/board_shape.h"
#include "board/cell.h"
#include "board/line_combo_particle_script.h"
#include "board/multiplier.h"
#include "board/trace_events.h"
#include "board/wall.h"
#include "host/animation/animator.h"
#include "host/core/fields.h"
#include "host/core/scene.h"
#include "host/render/camera.h"
#include "host/render/mesh_filter.h"
#include "host/render/renderer.h"
#include "level/level_manager.h"

namespace game {

namespace {

std::string quoted(const host::Entity& e) { return "'" + e.name() + "'"; }

/// What Cell's creation hook takes: its renderer, the badge (child 0) with a mesh filter and an animator whose
/// controller has the "TurnOn" trigger, and the curtain (child 1).
void checkCellParts(const Cell& cell, std::vector<host::SceneIssue>& issues) {
    const host::Entity& e = cell.entity();
    auto issue = [&](std::string what) { issues.push_back(host::SceneIssue::about(cell, "", std::move(what))); };
    if (!e.find<host::Renderer>())
        issue("a cell shows its colour with a renderer on its entity; " + quoted(e) + " has none");
    const std::string parts =
        "a cell needs its badge (child 0, with a MeshFilter and an Animator) and its curtain (child 1); ";
    if (e.childCount() < 2) {
        issue(parts + quoted(e) + (e.childCount() == 0 ? " has no children" : " has one child"));
        return;
    }
    const host::Entity& badge = *e.children()[0];
    if (!badge.find<host::MeshFilter>()) issue(parts + "its badge " + quoted(badge) + " has no MeshFilter");
    const host::Animator* animator = badge.find<host::Animator>();
    if (!animator)
        issue(parts + "its badge " + quoted(badge) + " has no Animator");
    else if (animator->controller() && animator->controller()->findParameter("TurnOn") < 0)
        issue("the badge animator's controller '" + animator->controller()->path +
              "' needs the trigger 'TurnOn' (a multiplier turns the badge on with it)");
}

/// The level's Wall is the entity with the board's Wall (the shapes find it there after each landing).
void checkLevelWall(const LevelManager& level, std::vector<host::SceneIssue>& issues) {
    const host::Entity* wall = level.Wall.get();
    if (wall && !wall->find<Wall>())
        issues.push_back(host::SceneIssue::about(level, "Wall",
                                                 "the path of an entity with a Wall; " + quoted(*wall) + " has none"));
}

/// Cells and the wall find the level on the main camera, and each cell its wall above it.
void checkBoardScene(const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
    std::vector<const Cell*> cells;
    std::vector<const Wall*> walls;
    for (host::Component* c : scene.components()) {
        if (auto* cell = dynamic_cast<const Cell*>(c)) cells.push_back(cell);
        if (auto* wall = dynamic_cast<const Wall*>(c)) walls.push_back(wall);
    }
    if (cells.empty() && walls.empty()) return;
    for (const Cell* cell : cells)
        if (!cell->entity().getComponentInParent<Wall>())
            issues.push_back(host::SceneIssue::about(
                *cell, "",
                "a cell sits below the entity with its Wall; " + quoted(cell->entity()) + " has no Wall above it"));
    const host::Entity* camera = scene.mainCamera().get();
    if (!camera || !camera->find<host::Camera>()) return;  // the main camera's own error says it all
    const std::string needs = "the main camera " + quoted(*camera) + " must carry ";
    if (!camera->find<LevelManager>())
        issues.push_back({{}, "mainCamera", needs + "the LevelManager (cells and the wall find the level there)"});
}

}  // namespace

void registerBoardComponents() {
    for (const host::TraceEventType* e : events::kBoardEvents) host::traceEvents().add(*e);
    host::Registry& r = host::registry();
    r.add<Wall>("Wall");
    r.add<Cell>("Cell");
    r.add<LineComboParticleScript>("LineComboParticleScript");
    r.add<Multiplier>("Multiplier");
    // The wall steers each streak it spawns through the script on the streak's root.
    r.requireTemplateRoot<LineComboParticleScript>("Wall", "FriendlyLineComboParticleSystem");
    r.requireTemplateRoot<LineComboParticleScript>("Wall", "EnemyLineComboParticleSystem");
    r.addComponentCheck<Cell>("cell parts", checkCellParts);
    r.addComponentCheck<Wall>("multipliers on the board", [](const Wall& wall, std::vector<host::SceneIssue>& issues) {
        const long cells = static_cast<long>(wall.NumberOfLines) * wall.NumberOfRows;
        if (wall.NumberOfMultipliers > cells)
            issues.push_back(host::SceneIssue::about(wall, "NumberOfMultipliers",
                                                     "at most one multiplier per cell: the board has " +
                                                         std::to_string(cells) + (cells == 1 ? " cell" : " cells") +
                                                         ", the wall asks for " +
                                                         std::to_string(wall.NumberOfMultipliers)));
    });
    r.addComponentCheck<LevelManager>("level wall", checkLevelWall);
    r.addSceneCheck("board scene", checkBoardScene);
    // A board that breaks its shape rule never starts: the loader reports each broken rule at its field. The
    // cell holder's count follows from the wall's size, so it is not reported again when that size is in error.
    r.addSceneCheck("board shape", [](const host::Scene& scene, std::vector<host::SceneIssue>& issues) {
        for (const BoardShapeError& e : checkBoardShape(scene)) {
            host::SceneIssue issue{e.component, e.field, e.what};
            if (auto* level = dynamic_cast<LevelManager*>(e.component.get()); level && e.field == "CellHolder")
                issue.basedOn = level->Wall ? host::Ref<host::Component>(level->Wall->getComponent<Wall>())
                                            : host::Ref<host::Component>();
            issues.push_back(std::move(issue));
        }
    });
}

}  // namespace game
