// The on-screen joystick and how every input source maps onto the two joystick axes. The mapping functions are
// pure, so they are tested without a window.
#pragma once

#include <cstdint>
#include <optional>

#include "host/core/math.h"

namespace host::ui {

/// Axes (-1..1 each, inside the unit circle) of a stick pressed at `press` and dragged to `drag`, window
/// pixels with y down; `radius` pixels of drag give full deflection. Up on screen is +y on the axes.
Vec2 joystickAxes(Vec2 press, Vec2 drag, float radius);
/// A gamepad axis value (-32768..32767) to -1..1, with a dead zone (fraction of full range) around the centre
/// and the remainder rescaled so the output starts at 0 just past the dead zone.
float gamepadAxis(std::int16_t raw, float deadZone = 0.15f);
/// Arrow keys to axes: right/up positive; opposite keys cancel.
Vec2 keyAxes(bool left, bool right, bool up, bool down);
/// Sum of the sources, each axis held within -1..1.
Vec2 combineAxes(Vec2 a, Vec2 b, Vec2 c);

/// The on-screen stick: a press in its half of the window (the lower one, or the upper one when `upsideDown`)
/// places its base there, dragging moves the knob; releasing recentres it.
class VirtualJoystick {
public:
    /// Starts a drag when pos is in the stick's half of a window of the given height; returns whether it did.
    bool press(Vec2 pos, Vec2 windowSize);
    void drag(Vec2 pos);
    void release();
    bool active() const { return active_; }
    /// The drag as axes, seen by the stick's player: turned a half turn when `upsideDown`.
    Vec2 axes() const;
    Vec2 base() const { return base_; }
    /// Knob centre, kept within the base radius.
    Vec2 knob() const;
    /// Full deflection in window pixels.
    float radius = 120;
    /// The upper half's stick, for a player across the table: up and right are theirs, not the screen's.
    bool upsideDown = false;

private:
    bool active_ = false;
    Vec2 base_{0, 0}, current_{0, 0};
};

}  // namespace host::ui
