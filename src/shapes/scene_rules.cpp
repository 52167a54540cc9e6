// The shapes' scene rules; see scene_rules.h.
#include "shapes/scene_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/cell.h"
#include "board/wall.h"
#include "host/core/scene.h"
#include "host/physics/box_collider.h"
#include "host/physics/rigidbody.h"
#include "host/render/mesh_renderer.h"
#include "level/level_manager.h"
#include "shapes/enemy_ghost.h"
#include "shapes/ghost.h"
#include "shapes/player_input.h"
#include "shapes/shape.h"
#include "shapes/shape_spawner.h"

namespace game {

namespace {

std::string quoted(const host::Entity& e) { return "'" + e.name() + "'"; }

// Each check appends to the report and carries on, so one pass gathers the problems of the whole
// scene instead of stopping at the first. A method returns early only where the later checks would
// read something that is absent.
class Rules {
public:
    explicit Rules(const host::Scene& scene) : scene_(scene) {}

    // The reference to the component, with the field name, is how an issue says where it belongs;
    // a few calls pass an empty field because the fault lies in where the entity stands.
    void error(host::Component& c, const std::string& field, std::string what) {
        report.errors.push_back({host::Ref<host::Component>(c), field, std::move(what)});
    }

    /// The main camera's component of type T, or null with an error naming what needs it.
    template <class T>
    T* onMainCamera(host::Component& c, const std::string& field, const char* type, const char* why) {
        // A scene without a main camera and a camera without a T both end in null, but the message
        // tells them apart.
        const host::Entity* camera = scene_.mainCamera().get();
        T* found = camera ? camera->find<T>() : nullptr;
        if (!found)
            error(c, field,
                  std::string("a ") + type + " on the main camera's entity expected (" + why + "); " +
                      (camera ? "the main camera " + quoted(*camera) + " has none" : "the scene names no main camera"));
        return found;
    }

    // Checks the templates first, since they need nothing else, then what the spawner reaches
    // through the main camera's LevelManager.
    void spawner(ShapeSpawner& s) {
        if (s.Shapes.empty()) error(s, "Shapes", "at least one shape template expected; the list is empty");
        for (std::size_t i = 0; i < s.Shapes.size(); ++i) {
            // An entry with no template or no root is passed over here; only a loaded root can be
            // searched for a Shape.
            const host::Template* t = s.Shapes[i].get();
            if (t && t->root && !t->root->find<Shape>())
                error(s, "Shapes",
                      "the root of every shape template must carry a Shape; entry " + std::to_string(i) + " '" +
                          t->path + "' has none");
        }
        LevelManager* level = onMainCamera<LevelManager>(s, "levelManager", "LevelManager",
                                                         "the spawner reads "
                                                         "the level's flags, materials and ghost there");
        // Everything below reads the level, and its absence has just been reported.
        if (!level) return;
        const Ghost* ghost = nullptr;
        // The ghost stays null both for an unset marker and for a marker without a Ghost. Only the
        // second is an error here, and in either case the part count is not compared.
        if (const host::Entity* marker = level->Ghost.get()) {
            ghost = marker->find<Ghost>();
            if (!ghost)
                error(*level, "Ghost",
                      "the player's ghost " + quoted(*marker) +
                          " must carry a Ghost (the shape spawner reshapes it to the coming shape); found none");
        }
        if (const host::Entity* holder = level->CellHolder.get(); holder && holder->childCount() == 0)
            error(*level, "CellHolder",
                  "the cell holder " + quoted(*holder) +
                      " must have at least one cell for shapes to land on; found "
                      "none");
        if (ghost) warnShortTemplates(s, *ghost);
        flightDepths(s, *level);
    }

    /// Classic painting: a shape paints every cell its blocks touch, so while it flies (from its spawn point to
    /// its marker, at the marker's depth) no block may come within touching depth of the cells. Box colliders only.
    void flightDepths(ShapeSpawner& s, const LevelManager& level) {
        // Leaves without a finding when there is nothing to measure: no wall, a wall in TicTacToe
        // mode, no cells, or a first cell without a box. An empty holder has already been reported
        // by spawner().
        const Wall* wall = level.Wall ? level.Wall->find<Wall>() : nullptr;
        const host::Entity* holder = level.CellHolder.get();
        if (!wall || wall->TicTacToe || !holder || holder->childCount() == 0) return;
        // The first cell stands for the whole board: its trigger's depth and thickness are used
        // for every comparison below.
        const host::Entity& cell = *holder->children().front();
        const host::BoxCollider* cellBox = cell.find<host::BoxCollider>();
        if (!cellBox) return;
        // The collider's centre goes through the cell's transform, so the depth is that of the
        // trigger in world space, not of the cell's origin.
        const float cellZ = cell.transformPoint(cellBox->center).z;
        const float cellHalf = 0.5f * cellBox->size.z * std::abs(cell.lossyScale().z);
        // A block's half depth at scale 1, as the deepest block of any template has it.
        float blockHalf = 0;
        // The offset is taken without its sign, so a block counts to its far side whichever way
        // the cells lie. A block at local z 0.1 with a centred box of size 1 and scale 1 gives 0.1
        // + 0.5 = 0.6. Launches turn shapes about z only, which leaves this depth unchanged.
        for (const host::TemplateRef& t : s.Shapes) {
            if (!t || !t->root) continue;
            for (const auto& child : t->root->children())
                if (const host::BoxCollider* box = child->find<host::BoxCollider>())
                    blockHalf = std::max(blockHalf, std::abs(child->localPosition().z + box->center.z) +
                                                        0.5f * box->size.z * std::abs(child->localScale().z));
        }
        // No template has a block with a box collider, so there is no depth to compare.
        if (blockHalf <= 0) return;
        auto check = [&](host::Component& owner, const std::string& field, const host::Entity* point, float scale,
                         const char* what) {
            if (!point) return;
            // With a block half depth of 0.5, scale 1 and a cell half of 0.1 the reach is 0.6: a
            // point 0.5 from the cells is an error, one at exactly 0.6 passes.
            const float reach = blockHalf * scale + cellHalf, depth = std::abs(point->position().z - cellZ);
            if (depth >= reach) return;
            error(owner, field,
                  std::string(what) + " " + quoted(*point) + " stands " + number(depth) + " from the cells (z " +
                      number(point->position().z) + ", the cells' triggers at z " + number(cellZ) + "), within the " +
                      number(reach) + " a flying block reaches (its half depth " + number(blockHalf * scale) +
                      " and a cell trigger's " + number(cellHalf) +
                      "): shapes would paint the cells they fly past; stand it at least " + number(reach) +
                      " from them");
        };
        // Blocks are measured at the scale they grow to on the way, which is their side's
        // marker's. A side without a marker is measured at scale 1.
        const float friendlyScale = level.Ghost ? markerScale(*level.Ghost) : 1;
        const float enemyScale = level.EnemyGhost ? markerScale(*level.EnemyGhost) : 1;
        if (level.Ghost)
            if (Ghost* g = level.Ghost->find<Ghost>()) check(*g, "", level.Ghost.get(), friendlyScale, "the ghost");
        // The second side's marker is either an EnemyGhost or a Ghost steered by a player, and the
        // issue is filed on whichever it carries. A marker with neither is reported by the level's
        // own component check in register.cpp.
        if (level.EnemyGhost) {
            if (EnemyGhost* e = level.EnemyGhost->find<EnemyGhost>())
                check(*e, "", level.EnemyGhost.get(), enemyScale, "the enemy marker");
            else if (Ghost* red = level.EnemyGhost->find<Ghost>())
                check(*red, "", level.EnemyGhost.get(), enemyScale, "the red ghost");
        }
        // The flight's depth runs from the spawn point's to the marker's, so both ends must be out of reach.
        check(s, "FriendlyShapeSpawnPoint", s.FriendlyShapeSpawnPoint.get(), friendlyScale, "the spawn point");
        check(s, "EnemyShapeSpawnPoint", s.EnemyShapeSpawnPoint.get(), enemyScale, "the spawn point");
    }

    /// The scale a friendly shape grows to: the wall's, which the ghost takes, unless the ghost keeps its own.
    static float markerScale(const host::Entity& marker) {
        const Ghost* g = marker.find<Ghost>();
        if (g && !g->TicTacToeMode && g->Wall) return std::abs(g->Wall->lossyScale().z);
        // Also the path for a marker with an EnemyGhost, which has no wall to take a scale from.
        // This is the local scale that Shape::IncreaseScale grows to.
        return std::abs(marker.localScale().z);
    }

    // Two decimals with the trailing zeros cut: 1.50 becomes "1.5" and 2.00 becomes "2". The point
    // stops the trimming, so 10.00 keeps the zero of its whole part.
    static std::string number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
        std::string out = text;
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
        // A tiny negative value prints as "-0.00" and is trimmed to "-0", which would look odd in
        // a message.
        return out == "-0" ? "0" : out;
    }

    void warnShortTemplates(const ShapeSpawner& s, const Ghost& ghost) {
        // The ghost's last child is not a part, so five children mean four parts. The test for
        // zero keeps the unsigned subtraction from wrapping round to a huge count.
        const std::size_t parts = ghost.entity().childCount() > 0 ? ghost.entity().childCount() - 1 : 0;
        for (const host::TemplateRef& t : s.Shapes) {
            // With four parts a template of three children is warned about, while one of four or
            // more is not.
            if (!t || !t->root || t->root->childCount() >= parts) continue;
            report.warnings.push_back(t->path + ": warning: ShapeSpawner.Shapes: the template has " +
                                      std::to_string(t->root->childCount()) + " direct children but the ghost " +
                                      quoted(ghost.entity()) + " has " + std::to_string(parts) +
                                      " parts; the ghost's parts beyond them keep their place");
        }
    }

    void ghost(Ghost& g) {
        const host::Entity& self = g.entity();
        if (self.childCount() == 0)
            error(g, "GhostParts",
                  "the ghost " + quoted(self) + " must have at least one child (its parts, then one more); found none");
        // Writing i + 1 on the left leaves out the last child and also holds for an empty ghost,
        // where childCount() - 1 would wrap. With five children, indexes 0 to 3 are checked.
        for (std::size_t i = 0; i + 1 < self.childCount(); ++i) {
            const host::Entity& child = *self.children()[i];
            if (!child.find<host::MeshRenderer>())
                error(g, "GhostParts",
                      "every child of the ghost " + quoted(self) +
                          " but the last is a part and must carry a "
                          "MeshRenderer; child " +
                          std::to_string(i) + " " + quoted(child) + " has none");
        }
        // Only a holder that is set but empty is reported here.
        if (const host::Entity* holder = g.GhostTargetHolder.get(); holder && holder->childCount() == 0)
            error(g, "GhostTargetHolder",
                  "the target holder " + quoted(*holder) +
                      " must have at least one child (the target points); found "
                      "none");
        // Whether Wall is needed depends on another field, so the rule is stated here and not by
        // the field alone.
        if (!g.TicTacToeMode && !g.Wall)
            error(g, "Wall",
                  "a required reference unless TicTacToeMode is set (the ghost takes the wall's scale) on " +
                      quoted(self) + ", not set");
        const host::Rigidbody* body = self.find<host::Rigidbody>();
        if (!body || body->isKinematic())
            error(g, "rb",
                  "the ghost " + quoted(self) +
                      " must carry a Rigidbody that is not kinematic (its velocity moves "
                      "the ghost); " +
                      (body ? "it is kinematic" : "found none"));
        // Called for their errors only; the components found are not used.
        onMainCamera<PlayerInput>(g, "playerInput", "PlayerInput", "the ghost reads the joystick there");
        onMainCamera<LevelManager>(g, "levelManager", "LevelManager", "the ghost reads the level's flags there");
    }

    void enemyGhost(EnemyGhost& e) {
        const host::Entity* holder = e.GhostTargetHolder.get();
        if (!holder) return;  // a required reference left unset is the loader's own error
        if (holder->childCount() == 0)
            error(e, "GhostTargetHolder",
                  "the target holder " + quoted(*holder) +
                      " must have at least one child (the cells to aim at); "
                      "found none");
        // An empty holder skips this loop, so it yields the one error above. Otherwise each child
        // without a Cell gets its own, with its index.
        for (std::size_t i = 0; i < holder->childCount(); ++i) {
            const host::Entity& child = *holder->children()[i];
            if (!child.find<Cell>())
                error(e, "GhostTargetHolder",
                      "every target must carry a Cell; child " + std::to_string(i) + " " + quoted(child) + " of " +
                          quoted(*holder) + " has none");
        }
    }

    // Public so that checkShapesScene can move it out once the pass is over.
    ShapesSceneReport report;

private:
    // Held by reference, so the scene must outlive this object; it lives only for one call of
    // checkShapesScene.
    const host::Scene& scene_;
};

}  // namespace

// One pass over the scene's components, with issues in the order the components come. Components
// of other types match none of the casts and are skipped.
ShapesSceneReport checkShapesScene(const host::Scene& scene) {
    Rules rules(scene);
    for (host::Component* c : scene.components()) {
        if (auto* s = dynamic_cast<ShapeSpawner*>(c)) rules.spawner(*s);
        if (auto* g = dynamic_cast<Ghost*>(c)) rules.ghost(*g);
        if (auto* e = dynamic_cast<EnemyGhost*>(c)) rules.enemyGhost(*e);
    }
    // A member of a local object is not moved on return by itself; without std::move both lists
    // would be copied.
    return std::move(rules.report);
}

}  // namespace game
