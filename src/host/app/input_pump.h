// InputPump: the window's event handling without the window. It turns SDL events into the world's input and
// keeps the pause: Escape and focus loss pause (time scale 0) unless a screen is waiting for the player (a shown
// button that Return presses); a tap, Return or Escape resumes. It needs no display, so the rules run in tests.
#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <utility>

#include "host/core/math.h"
#include "host/core/world.h"
#include "host/ui/joystick.h"

namespace host::app {

class InputPump {
public:
    explicit InputPump(World& world) : world_(world) {}

    /// The drawable size in pixels and the window size in screen coordinates (they differ on high-density
    /// displays), for mapping pointer positions and laying out the UI.
    void setSize(Vec2 drawableSize, Vec2 windowSize);
    /// Starts a poll.
    void begin();
    /// Takes one event.
    void handle(const SDL_Event& event);
    /// Ends the poll: writes the pointer and joystick axes (on-screen stick, arrow keys and `padAxes`) into the
    /// world's input; while paused the game sees no presses and the stick rests.
    void finish(Vec2 padAxes);

    bool paused() const { return paused_; }
    /// Pauses (saving the time scale and setting it to 0) or resumes (restoring it).
    void setPaused(bool paused);
    /// Whether a screen waiting for the player is shown: then there is nothing to pause.
    bool screenWaiting() const;

    /// F11 was pressed since the last call.
    bool takeFullscreenToggle() { return std::exchange(fullscreenToggle_, false); }
    /// The window was resized at some point (its size is then remembered).
    bool resized() const { return resized_; }
    const ui::VirtualJoystick& stick() const { return stick_; }

private:
    Vec2 toPixels(float x, float y) const;

    World& world_;
    ui::VirtualJoystick stick_;
    Vec2 drawable_{1, 1}, window_{1, 1};
    Vec2 pointer_{0, 0};
    bool pointerWentDown_ = false, pointerWentUp_ = false;
    std::int64_t touchFinger_ = -1;
    bool paused_ = false;
    float savedTimeScale_ = 1;
    bool fullscreenToggle_ = false;
    bool resized_ = false;
};

}  // namespace host::app
