// Shape: one launched piece, a hierarchy of unit blocks. It flies to its side's marker while growing to the
// marker's scale; once a marker has marked it as arrived it slides onto the nearest cell, queues its side's next
// launch, asks the wall to check for combos and removes itself. The cells paint themselves from its blocks.
#pragma once

#include <memory>
#include <string>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace host {
class Material;
}

namespace game {

class LevelManager;
class ShapeSpawner;

class Shape : public host::Component {
public:
    /// Units per second, for the flight and the slide.
    float Speed = 0;
    /// Local scale given at creation.
    host::Vec3 StartingScale{0, 0, 0};
    /// Scale units per second, on all three axes.
    float ScaleIncreaseSpeed = 0;

    /// The side; set by the spawner.
    bool Friendly = false;
    /// Set by either marker when one of its blocks touches it; never cleared.
    bool Arrived = false;
    /// Set by the spawner: gives the markers, the cells and the wall.
    host::Ref<game::LevelManager> levelManager;
    /// Set by the spawner: gets the landing call.
    host::Ref<game::ShapeSpawner> ShapeSpawner;
    /// Set by the spawner: the template it was launched from, for the trace.
    std::string templatePath;

    /// Gives every active renderer of the shape, the root's own included, this material.
    void ChangeMaterial(const std::shared_ptr<host::Material>& newMaterial);

    /// The cell it slides onto (absent while flying).
    const host::Ref<host::Entity>& targetCell() const { return closestCell; }
    bool normalSize() const { return shapeIsNormalSize; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    static void declare(host::Fields<Shape>& f);

private:
    void IncreaseScale();
    void FindClosestCell();
    void AlingWithTheGrid();
    /// Queues the side's next launch, asks for the combo check and removes the shape.
    void land();
    /// The blocks: direct children with a collider.
    int blockCount() const;
    /// Board indexes of the cells under the blocks, ascending and comma-separated, for the trace.
    std::string coveredCells() const;

    host::Ref<host::Entity> ghostTransform;
    bool foundClosestCell = false;
    host::Ref<host::Entity> closestCell;
    bool shapeIsNormalSize = false;
    bool landed = false;
};

}  // namespace game
