// Shape: growth, flight, the nearest-cell search and the landing; see shape.h.
#include "shapes/shape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/wall.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/render/renderer.h"
#include "level/level_manager.h"
#include "shapes/shape_spawner.h"
#include "shapes/trace_events.h"

namespace game {

namespace {
/// No cell farther than this is taken.
constexpr float kFarthestCell = 100000;
}  // namespace

void Shape::declare(host::Fields<Shape>& f) {
    HOST_FIELD(f, Speed, host::atLeast(0));
    HOST_FIELD(f, StartingScale);
    // Growth ends only when the scale reaches the marker's, so a negative rate would shrink the
    // shape without end.
    HOST_FIELD(f, ScaleIncreaseSpeed, host::atLeast(0));
}

void Shape::onCreate() { entity().setLocalScale(StartingScale); }

// The spawner sets Friendly and levelManager after it has created the copy, so the marker is
// chosen here and not in onCreate, which needs neither.
void Shape::onFirstFrame() { ghostTransform = Friendly ? levelManager->Ghost : levelManager->EnemyGhost; }

void Shape::onFrame() {
    // A tick after land() would queue a second launch and combo check for the same shape.
    if (landed) return;
    IncreaseScale();
    if (Arrived) {
        // The search always marks itself done, so the slide starts in the same frame as the
        // search. Growth goes on during the slide if it is not finished.
        FindClosestCell();
        if (foundClosestCell) AlingWithTheGrid();
    } else if (ghostTransform) {
        host::Entity& self = entity();
        // The marker's position is read anew each frame, so the shape follows a marker that moves.
        // At Speed 10 and a 0.02 s frame it covers at most 0.2 units.
        self.setPosition(host::moveTowards(self.position(), ghostTransform->position(), Speed * delta()));
    }
}

void Shape::ChangeMaterial(const std::shared_ptr<host::Material>& newMaterial) {
    for (host::Ref<host::Renderer>& r : entity().getComponentsInChildren<host::Renderer>()) r->setMaterial(newMaterial);
}

void Shape::IncreaseScale() {
    if (shapeIsNormalSize || !ghostTransform) return;
    host::Entity& self = entity();
    const host::Vec3 markerScale = ghostTransform->localScale();
    const host::Vec3 grown = self.localScale() + host::Vec3(ScaleIncreaseSpeed * delta());
    self.setLocalScale(grown);
    // Only x is compared, but the snap copies all three axes. Growing from 0.96 by 0.08 towards 1
    // gives 1.04, which is set back to exactly 1. From then on the marker's scale is no longer
    // followed.
    if (grown.x >= markerScale.x) {
        self.setLocalScale(markerScale);
        shapeIsNormalSize = true;
    }
}

void Shape::FindClosestCell() {
    if (foundClosestCell) return;
    const host::Vec3 here = entity().position();
    float best = kFarthestCell;
    for (const host::Ref<host::Entity>& cell : levelManager->CellTransfoms) {
        if (!cell) continue;
        const float d = host::distance(here, cell->position());
        // Strictly less, so of two cells equally near the earlier in the list wins.
        if (d < best) {
            best = d;
            closestCell = cell;
        }
    }
    // Set even when no cell was found; AlingWithTheGrid then sees the empty closestCell and lands
    // the shape in place.
    foundClosestCell = true;
}

void Shape::AlingWithTheGrid() {
    // With no cell in reach the shape lands where it is, so its side's launches go on.
    if (!closestCell) {
        land();
        return;
    }
    host::Entity& self = entity();
    const host::Vec3 cellPosition = closestCell->position();
    self.setPosition(host::moveTowards(self.position(), cellPosition, Speed * delta()));
    if (host::approximatelyEqual(self.position(), cellPosition)) land();
}

int Shape::blockCount() const {
    int blocks = 0;
    for (const auto& child : entity().children())
        if (child->activeSelf() && child->getComponent<host::Collider>()) ++blocks;
    return blocks;
}

std::string Shape::coveredCells() const {
    // The cell under each block: the nearest one, if the block stands within half the cells' pitch of it.
    const std::vector<host::Ref<host::Entity>>& cells = levelManager->CellTransfoms;
    // The first two cells give the pitch: 1.2 apart makes the reach 0.6. With fewer than two, or
    // either unset, it is 0.5.
    const float reach = cells.size() > 1 && cells[0] && cells[1]
                            ? 0.5f * host::distance(cells[0]->position(), cells[1]->position())
                            : 0.5f;
    std::vector<int> covered;
    for (const auto& child : entity().children()) {
        if (!child->activeSelf() || !child->getComponent<host::Collider>()) continue;
        const host::Vec3 at = child->position();
        int best = -1;
        float bestDistance = reach;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i]) continue;
            const host::Vec3 d = cells[i]->position() - at;
            // Depth is left out, so a block standing in front of the wall still matches the cell
            // behind it.
            const float flat = std::sqrt(d.x * d.x + d.y * d.y);
            if (flat < bestDistance) {
                bestDistance = flat;
                best = static_cast<int>(i);
            }
        }
        // Two blocks over one cell list it once, and a block with no cell in reach adds nothing.
        if (best >= 0 && std::find(covered.begin(), covered.end(), best) == covered.end()) covered.push_back(best);
    }
    // Blocks come in child order, not board order; sorting turns 7, 3, 4 into "3,4,7".
    std::sort(covered.begin(), covered.end());
    std::string out;
    for (int c : covered) out += (out.empty() ? "" : ",") + std::to_string(c);
    return out;
}

// The trace is written first and the shape destroyed last, because the steps between still use its
// references to the spawner and the level.
void Shape::land() {
    landed = true;
    if (host::Trace& t = world().trace(); t.enabled()) {
        const std::vector<host::Ref<host::Entity>>& cells = levelManager->CellTransfoms;
        // The trace gives the cell as its index in the level's list, or -1 when the shape landed
        // without one.
        const auto at = std::find(cells.begin(), cells.end(), closestCell);
        t.event<events::shape_landed>()
            .field("side", Friendly ? "friendly" : "enemy")
            .field("template", templatePath)
            .field("rotation", quarterTurnDegrees(entity().rotation()))
            .field("cell", closestCell && at != cells.end() ? static_cast<int>(at - cells.begin()) : -1)
            .field("blocks", blockCount())
            .field("covers", coveredCells());
    }
    ShapeSpawner->QueueSpawn(Friendly);
    levelManager->Wall->getComponent<Wall>()->CheckForCombos();
    scene().destroy(entity());
}

}  // namespace game
