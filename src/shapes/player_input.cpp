// PlayerInput: the joystick axes as a direction in the wall's plane; see player_input.h.
#include "shapes/player_input.h"

#include "host/core/input.h"

namespace game {

void PlayerInput::onFrame() {
    const host::Vec2 axes = input().joystick;
    dirX = axes.x;
    dirY = axes.y;
    Dir = {dirX, dirY, 0};
}

void PlayerInput::declare(host::Fields<PlayerInput>& f) { HOST_FIELD(f, Joystick, host::optional); }

}  // namespace game
