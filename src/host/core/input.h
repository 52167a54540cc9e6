// What the player did this frame: the joystick axes, keys and the pointer. The window fills it in step 1 of
// the frame; headless runs and tests write it directly.
#pragma once

#include <bitset>

#include "host/core/math.h"

namespace host {

enum class Key { Space, W, A, S, D, Up, Down, Left, Right, Escape, Enter, F11, F5, Tab, Count };

struct InputState {
    /// Joystick axes, each -1..1: the on-screen stick, arrow keys and a gamepad's left stick combined.
    Vec2 joystick{0, 0};
    /// The second player's axes, each -1..1: W, A, S, D, a second gamepad's left stick and, while `twoPlayers`,
    /// the on-screen stick of the upper half (turned a half turn: that player sits across the table).
    Vec2 joystick2{0, 0};
    /// Set by the game for a scene two people play: a press in the upper half of the screen is then the second
    /// player's stick. A scene load clears it.
    bool twoPlayers = false;
    std::bitset<static_cast<size_t>(Key::Count)> held;
    std::bitset<static_cast<size_t>(Key::Count)> pressed;  ///< Went down this frame.
    /// Pointer (mouse or first touch) in window pixels, and whether it is down / went down this frame.
    Vec2 pointer{0, 0};
    bool pointerDown = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
    /// The player plays with a touch screen (the window asks the platform): hints name touches, not keys.
    bool touchScreen = false;

    bool keyHeld(Key k) const { return held[static_cast<size_t>(k)]; }
    bool keyPressed(Key k) const { return pressed[static_cast<size_t>(k)]; }
    void press(Key k) {
        held.set(static_cast<size_t>(k));
        pressed.set(static_cast<size_t>(k));
    }
    void release(Key k) { held.reset(static_cast<size_t>(k)); }
    /// Clears the this-frame flags; held keys stay held.
    void beginFrame() {
        pressed.reset();
        pointerPressed = pointerReleased = false;
    }
};

}  // namespace host
