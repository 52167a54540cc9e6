// PlayerInput: the joystick axes as directions in the wall's plane; see player_input.h.
#include "shapes/player_input.h"

#include "host/core/input.h"
#include "host/core/world.h"

namespace game {

void PlayerInput::onCreate() { world().input().twoPlayers = TwoPlayers; }

void PlayerInput::onFrame() {
    const host::Vec2 axes = input().joystick;
    dirX = axes.x;
    dirY = axes.y;
    Dir = {dirX, dirY, 0};
    const host::Vec2 red = input().joystick2;
    RedDir = {red.x, red.y, 0};
}

void PlayerInput::declare(host::Fields<PlayerInput>& f) {
    HOST_FIELD(f, Joystick, host::optional);
    HOST_FIELD(f, TwoPlayers);
}

}  // namespace game
