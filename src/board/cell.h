// Cell: one square of the board. Holds the paint state and the multiplier state, shows its colour and takes a
// side's colour when that side's block (classic) or shot stickman (tic-tac-toe) overlaps it.
#pragma once

#include <cstdint>
#include <memory>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/ref.h"
#include "host/core/task.h"

namespace host {
class Renderer;
class Material;
class MeshFilter;
class Animator;
class Collider;
}  // namespace host

namespace game {

class Wall;
class LevelManager;

class Cell : public host::Component {
public:
    /// The wall on this entity or its nearest ancestor that has one; found at creation.
    host::Ref<game::Wall> wall;

    /// The cell is painted by a side.
    bool colored = false;
    /// Side of the paint while colored: true friendly, false enemy. Keeps its value when the cell is blanked.
    bool friendly = false;
    /// The cell carries a multiplier.
    bool multi = false;
    /// The multiplier's amount (2 to 9) while multi is true.
    std::int32_t multiplyAmount = 0;

    /// Makes the cell a multiplier cell with a random amount from 2 to 9 and shows its badge.
    void TurnOnMulti();
    /// Makes the cell a plain cell again: badge mesh 0, curtain hidden.
    void TurnOffMulti();
    /// Blanks the cell: blank material, not colored, cell stickman hidden. The multiplier is kept.
    void ChangeToDefaultMaterial();

    /// The cell's own stickman figure (tic-tac-toe mode); owned by the cell, a separate entity of the scene.
    const host::Ref<host::Entity>& cellStickmanEntity() const { return cellStickman; }
    /// False from a tic-tac-toe recolour until the end of that frame.
    bool colorChangeAllowed() const { return allowColorChange; }
    /// Position in the level's cell registry (the board index), or -1 when the cell is not in it.
    int boardIndex() const;

    void onCreate() override;
    void onOverlapBegin(host::Collider& other) override;

private:
    void CellStickmanSetUP();
    /// Keeps a second shot from recolouring the cell in the frame of a recolour.
    host::Task ColorChangeCooldown();
    void paintClassic(const host::Entity& other);
    void paintTicTacToe(host::Collider& other, bool shooterFriendly);
    /// Spawns the knocked-off dummy of a side (when its template is set) and the change effect.
    void knockOffDummy(bool dummyFriendly, host::Vec3 direction);
    /// Spawns the colour-flip effect whose particles take the material the cell loses.
    void spawnColorFlip(const std::shared_ptr<host::Material>& lostMaterial);
    /// Asks the enemy marker to pick its next target.
    void requestEnemyTarget();
    /// Traces a paint: the side, what painted ("block", "shape" or "shot") and the paint it replaced.
    void tracePaint(bool byFriendly, const char* by, bool wasColored, bool wasFriendly);

    host::Ref<LevelManager> levelManager;
    host::Ref<host::Renderer> rend;
    std::shared_ptr<host::Material> defaultMaterial;
    host::Ref<host::MeshFilter> multiplierMeshFilter;
    host::Ref<host::Entity> multiplierCurtain;
    host::Ref<host::Animator> multiplierAnimator;
    host::Ref<host::Entity> cellStickman;
    bool allowColorChange = true;
};

}  // namespace game
