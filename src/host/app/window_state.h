// WindowState: what the player asked of the window (fullscreen or not, a size to remember) kept as state, the same
// way by the SDL window and by a headless run, so a recording replayed without a window makes the same settings
// writes and the same `fullscreen` trace events as the window did.
#pragma once

#include <optional>
#include <vector>

#include "host/core/math.h"
#include "host/core/world.h"

namespace host::app {

struct InputEvent;

/// The settings keys of the window's remembered size (window units, not pixels).
inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";

class WindowState {
public:
    /// Takes a frame's input events: F11 flips the stored fullscreen choice (host::kFullscreenKey, which the
    /// game's settings screen writes too); a WindowResized event outside fullscreen is the size to remember.
    void take(World& world, const std::vector<InputEvent>& events);
    /// The stored choice: whether the window should be fullscreen.
    static bool wanted(World& world);
    /// Whether the window is fullscreen, as last set.
    bool fullscreen() const { return fullscreen_; }
    /// The window is fullscreen now, or not: traces `fullscreen` when that changed.
    void set(World& world, bool fullscreen);
    /// Follows the stored choice without a window (the headless stand-in).
    void follow(World& world) { set(world, wanted(world)); }
    /// At the end of the run: the size the player gave the window is stored, unless the window is fullscreen.
    void finish(World& world);

private:
    bool fullscreen_ = false;
    std::optional<Vec2> resized_;  // the last size the player gave the window outside fullscreen
};

}  // namespace host::app
