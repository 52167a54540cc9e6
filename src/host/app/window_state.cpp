// WindowState: the window's fullscreen choice and remembered size as state; see window_state.h.
#include "host/app/window_state.h"

#include <cmath>

#include "host/app/input_script.h"
#include "host/core/settings.h"
#include "host/core/trace_events.h"

namespace host::app {

void WindowState::take(World& world, const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::KeyDown && e.key == Key::F11)
            world.settings().setInt(kFullscreenKey, wanted(world) ? 0 : 1);
        // The size a fullscreen window is given is the display's, not one to open at next time.
        if (e.kind == InputKind::WindowResized && !fullscreen_) resized_ = e.value;
    }
}

bool WindowState::wanted(World& world) { return world.settings().getInt(kFullscreenKey, 0) != 0; }

void WindowState::set(World& world, bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    fullscreen_ = fullscreen;
    if (Trace& t = world.trace(); t.enabled()) t.event<events::fullscreen>().field("on", fullscreen);
}

void WindowState::finish(World& world) {
    if (!resized_ || fullscreen_) return;
    world.settings().setInt(kWindowWidthKey, static_cast<int>(std::lround(resized_->x)));
    world.settings().setInt(kWindowHeightKey, static_cast<int>(std::lround(resized_->y)));
}

}  // namespace host::app
