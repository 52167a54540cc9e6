// PlayerInput: reads the joystick axes once per frame for the ghosts: the first player's (on-screen stick, arrow
// keys, a gamepad's left stick) for the blue ghost, and in a level two people play the second player's (W, A, S, D,
// a second gamepad, the upper half's stick) for the red one. Sits on the main camera's entity.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace game {

class PlayerInput : public host::Component {
public:
    /// The on-screen joystick's entity, when the scene has one (optional). The axes come from the host, which
    /// combines the on-screen stick, the arrow keys and a gamepad's left stick, so nothing else reads it.
    host::Ref<host::Entity> Joystick;
    /// Two people play this level: the upper half of the screen is the second player's stick.
    bool TwoPlayers = false;

    /// (dirX, dirY, 0), read by the blue ghost.
    host::Vec3 Dir{0, 0, 0};
    /// The second player's axes as (x, y, 0), read by a red ghost.
    host::Vec3 RedDir{0, 0, 0};

    float horizontal() const { return dirX; }
    float vertical() const { return dirY; }

    void onCreate() override;
    void onFrame() override;

    static void declare(host::Fields<PlayerInput>& f);

private:
    float dirX = 0;  // -1..1, from the last frame tick
    float dirY = 0;
};

}  // namespace game
