// What the board asks of the modules built on it, as small interfaces they implement: the wall pays a complete
// group out (StickmanSpawner), a cell asks for the enemy's next target after an enemy paint (EnemyGhost), a shot
// stickman paints a tic-tac-toe cell (ShootableStickman) and a knocked-off dummy is thrown along it
// (ReplacedDummyStickman). The board finds each as a component, as queries match subclasses, and never names the
// types above it.
#pragma once

#include <vector>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace game {

class Cell;

/// On the main camera: turns each paid group of cells into stickmen.
class ComboPayout : public host::Component {
public:
    virtual void SpawnCombo(const std::vector<host::Ref<Cell>>& cellsWhereToSpawn, bool friendly) = 0;
};

/// On the level's EnemyGhost entity: picks the enemy's next target cell whenever the enemy paints one.
class EnemyTargetPicker : public host::Component {
public:
    virtual void PickTargetMethod() = 0;
};

/// On a tic-tac-toe shot's root: the shot that paints the cell its bones touch.
class CellShot : public host::Component {
public:
    /// World velocity of the shot, units per second: the way a dummy it knocks off flies.
    virtual host::Vec3 shotVelocity() const = 0;
};

/// On a block that paints and is no shape (the fixtures' TestPaintBlock): its paints are traced as by "block".
class PaintingBlock : public host::Component {};

/// On the root of a knocked-off dummy's template.
class KnockedOffDummy : public host::Component {
public:
    /// Sets the direction the dummy is thrown along (normalised when it starts).
    virtual void throwAlong(host::Vec3 direction) = 0;
};

}  // namespace game
