// Game time as the frame loop samples it: once per frame, the same for every hook and task.
#pragma once

namespace host {

struct Time {
    /// Scaled seconds since the previous frame (the fixed step inside physics ticks).
    float delta = 0;
    /// Real seconds since the previous frame, ignoring the time scale.
    float unscaledDelta = 0;
    /// Seconds per physics step.
    float fixedDelta = 0.02f;
    /// 0 pauses the game, 1 is normal speed.
    float timeScale = 1;
    /// Scaled seconds since the active scene started (0 again at every scene load).
    double time = 0;
    /// Unscaled seconds since the program started.
    double realTime = 0;
    /// Frames run since the program started.
    long frameCount = 0;
};

/// Game time never advances more than this in one frame, so a stall does not explode into physics steps.
inline constexpr float kMaxFrameDelta = 0.333f;

}  // namespace host
