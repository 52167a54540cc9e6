// Input mapping onto the joystick axes and the on-screen stick; see joystick.h.
#include "host/ui/joystick.h"

#include <algorithm>
#include <cmath>

namespace host::ui {

// Turns raw stick, gamepad and key input into axes with y up, and keeps the state of an on-screen
// stick. The stick stores only its base and the current point; axes() and knob() both derive from
// those through joystickAxes, so they agree. With radius 120, a drag of 60 pixels to the right
// gives (0.5, 0).
Vec2 joystickAxes(Vec2 press, Vec2 drag, float radius) {
    if (!(radius > 0)) return {0, 0};
    Vec2 d{(drag.x - press.x) / radius, (press.y - drag.y) / radius};  // screen y grows downwards
    float len = glm::length(d);
    if (!std::isfinite(len)) return {0, 0};
    if (len > 1) d /= len;
    return d;
}

// Each sign has its own divisor, so both ends reach exactly 1. Half deflection with a dead zone of
// 0.15 gives (0.5 - 0.15) / 0.85, about 0.41.
float gamepadAxis(std::int16_t raw, float deadZone) {
    float v = raw < 0 ? raw / 32768.f : raw / 32767.f;
    float dz = std::clamp(deadZone, 0.f, 0.99f);
    float mag = std::fabs(v);
    if (mag <= dz) return 0;
    return std::copysign(std::min(1.f, (mag - dz) / (1 - dz)), v);
}

Vec2 keyAxes(bool left, bool right, bool up, bool down) {
    return {static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down)};
}

Vec2 combineAxes(Vec2 a, Vec2 b, Vec2 c) { return glm::clamp(a + b + c, Vec2{-1, -1}, Vec2{1, 1}); }

bool VirtualJoystick::press(Vec2 pos, Vec2 windowSize) {
    if ((pos.y < windowSize.y * 0.5f) != upsideDown) return false;
    active_ = true;
    base_ = current_ = pos;
    return true;
}

void VirtualJoystick::drag(Vec2 pos) {
    if (active_) current_ = pos;
}

void VirtualJoystick::release() {
    active_ = false;
    current_ = base_;
}

// Negating both axes is the half turn; knob() leaves it out because it works in screen space.
Vec2 VirtualJoystick::axes() const {
    const Vec2 screen = active_ ? joystickAxes(base_, current_, radius) : Vec2{0, 0};
    return upsideDown ? -screen : screen;
}

Vec2 VirtualJoystick::knob() const {
    const Vec2 a = active_ ? joystickAxes(base_, current_, radius) : Vec2{0, 0};
    return base_ + Vec2{a.x, -a.y} * radius;
}

}  // namespace host::ui
