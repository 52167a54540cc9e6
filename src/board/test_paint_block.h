// TestPaintBlock: a block for trying the board in a window. The joystick (on-screen stick, arrow keys, gamepad)
// and W, A, S, D move it over the wall's plane; space switches it between the two sides, so its overlaps paint cells
// either colour.
#pragma once

#include <memory>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {
class Material;
}

namespace game {

class TestPaintBlock : public host::Component {
public:
    /// Movement speed, world units per second.
    float Speed = 4;
    /// Paints for the player's side ("Friendly" tag) when true, for the enemy ("Enemy") when false.
    bool Friendly = true;
    /// Optional looks for the two sides, shown on the block's renderer.
    std::shared_ptr<host::Material> FriendlyLook;
    std::shared_ptr<host::Material> EnemyLook;

    void onFirstFrame() override;
    void onFrame() override;

    static void declare(host::Fields<TestPaintBlock>& f);

private:
    /// Applies the side to the tag of the block and its descendants, and to its look.
    void applySide();
};

}  // namespace game
