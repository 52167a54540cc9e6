// Shape: growth, flight, the nearest-cell search and the landing; see shape.h.
#include "shapes/shape.h"

#include <algorithm>

#include "board/wall.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/render/renderer.h"
#include "level/level_manager.h"
#include "shapes/shape_spawner.h"

namespace game {

namespace {
/// No cell farther than this is taken.
constexpr float kFarthestCell = 100000;
}  // namespace

// Covers the authored values only; ShapeSpawner::Spawn fills in the side, the level, the spawner
// and the template path.
void Shape::declare(host::Fields<Shape>& f) {
    HOST_FIELD(f, Speed, host::atLeast(0));
    HOST_FIELD(f, StartingScale);
    HOST_FIELD(f, ScaleIncreaseSpeed, host::atLeast(0));
}

void Shape::onCreate() { entity().setLocalScale(StartingScale); }

// Not done in onCreate, because Spawn sets Friendly and levelManager only after scene().spawn has
// returned the copy.
void Shape::onFirstFrame() { ghostTransform = Friendly ? levelManager->Ghost : levelManager->EnemyGhost; }

void Shape::onFrame() {
    // Keeps a landed shape from landing again and queueing a second launch, should another frame
    // reach it.
    if (landed) return;
    IncreaseScale();
    if (Arrived) {
        FindClosestCell();
        if (foundClosestCell) AlingWithTheGrid();
    } else if (ghostTransform) {
        host::Entity& self = entity();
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
        if (d < best) {
            best = d;
            closestCell = cell;
        }
    }
    // Set even when no cell was found: the search runs once, and AlingWithTheGrid then sees the
    // empty closestCell and lands the shape.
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
    // With Speed 8 and frames of 0.125 s the step is 1 unit, so a cell 2.5 away takes three
    // frames.
    self.setPosition(host::moveTowards(self.position(), cellPosition, Speed * delta()));
    if (host::approximatelyEqual(self.position(), cellPosition)) land();
}

void Shape::land() {
    landed = true;
    if (host::Trace& t = world().trace(); t.enabled()) {
        const std::vector<host::Ref<host::Entity>>& cells = levelManager->CellTransfoms;
        const auto at = std::find(cells.begin(), cells.end(), closestCell);
        // The cell is traced as its index in CellTransfoms, or -1 for none. closestCell is tested
        // too, since an empty reference could match an empty entry in the list.
        t.event("shape_landed")
            .field("side", Friendly ? "friendly" : "enemy")
            .field("template", templatePath)
            .field("rotation", quarterTurnDegrees(entity().rotation()))
            .field("cell", closestCell && at != cells.end() ? static_cast<int>(at - cells.begin()) : -1);
    }
    ShapeSpawner->QueueSpawn(Friendly);
    levelManager->Wall->CheckForCombos();
    // Comes last because the calls above still use this shape's fields.
    scene().destroy(entity());
}

}  // namespace game
