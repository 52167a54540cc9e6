// Ghost: a player's aiming marker on the wall. Its side's shapes fly to it; it takes the layout and turn of its
// side's coming shape, moves by its player's joystick (freely, or pulled to the nearest of its target points with
// the joystick adding a push) and marks every shape that touches it as arrived. The blue side's ghost is the
// player's; in a level two people play, the red side's marker is a ghost too, steered by the second player.
#pragma once

#include <vector>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/task.h"

namespace host {
class Collider;
class Rigidbody;
}  // namespace host

namespace game {

class LevelManager;
class PlayerInput;

class Ghost : public host::Component {
public:
    /// Period a zero TargetPickUpdateRate stands for, seconds.
    static constexpr float kDefaultPickRate = 0.05f;

    /// Units per second, of both the pull and the push.
    float Speed = 0;
    /// The wall; its world scale becomes the ghost's local scale. Required unless TicTacToeMode is set.
    host::Ref<host::Entity> Wall;
    /// The joystick sets the velocity directly; otherwise the ghost is pulled to its nearest target.
    bool FreeMovement = false;
    /// Keeps the authored scale and hides the parts every frame once the level has started.
    bool TicTacToeMode = false;
    /// Weight of the joystick's push in restricted movement.
    float RestrictedMovementStickiness = 0;
    /// Seconds between nearest-target picks; 0 stands for 0.05.
    float TargetPickUpdateRate = 0;
    /// Its children, in child order, are the target points.
    host::Ref<host::Entity> GhostTargetHolder;
    /// The blue side's ghost (the first player's joystick); false for the red side's (the second player's).
    bool Friendly = true;

    /// Children 0 to (child count - 2); the last child is never a part.
    std::vector<host::Ref<host::Entity>> GhostParts;

    /// Turns the ghost like the shape and lays part i out at shape child i's local x and y, keeping its depth.
    void ChangeToMatchCurrentShape(const host::Entity& shape, host::Quat rotation);

    const host::Ref<host::Entity>& nearestTarget() const { return closestTarget; }
    bool movementAllowed() const { return allowMovement; }

    void onCreate() override;
    void onFrame() override;
    void onOverlapBegin(host::Collider& other) override;

    static void declare(host::Fields<Ghost>& f);

private:
    host::Task TargetPickUpdate();
    void PickClosestTarget();
    void Movement();
    void AssignTargets();
    void AssignChildrenTransforms();
    void HideGhostParts(bool hide);
    /// Keeps the ghost over the board: within the x and y of the wall's edge cells, and its velocity from
    /// carrying it past them in the coming frame. No bound without a wall or before its cells are built.
    void StayOnTheWall();

    std::vector<host::Ref<host::Entity>> ghostTargets;
    host::Ref<host::Entity> closestTarget;
    host::Ref<PlayerInput> playerInput;
    host::Ref<LevelManager> levelManager;
    bool allowMovement = true;
    host::Ref<host::Rigidbody> rb;
    host::Vec3 defaultPos{0, 0, 0};  // read by nothing
};

}  // namespace game
