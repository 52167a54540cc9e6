// UiRenderer: the window's UI pass, drawn with Dear ImGui over the 3D frame: the scene's canvases, the on-screen
// stick and the pause overlay. Owns the ImGui context, the font atlas and ImGui's OpenGL backend, so nothing
// outside this folder touches ImGui. Needs a current GL context for its whole life.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/core/frame_key.h"
#include "host/core/math.h"
#include "host/core/scene.h"
#include "host/ui/joystick.h"

namespace host::ui {

class FontCache;

class UiRenderer {
public:
    /// Sets up ImGui and its OpenGL 3.3 (or, with gles, ES 3.0) backend with `fonts` (made here when null:
    /// finding the font); throws std::runtime_error with the reason when either fails.
    explicit UiRenderer(bool gles, std::unique_ptr<FontCache> fonts = nullptr);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws one frame's UI into the current framebuffer of `size` drawable pixels; `unscaledDelta` is the
    /// real time since the last frame, in seconds; `sticks` are the on-screen sticks (the lower, the upper). `paused`
    /// adds the pause overlay on top when the scene has no pause screen of its own; `errors` (a failed reload's lines)
    /// are listed over everything while there are any.
    void draw(Scene& scene, Vec2 size, float unscaledDelta, std::array<const VirtualJoystick*, 2> sticks, bool paused,
              const std::vector<std::string>& errors = {});
    /// The same in two halves: builds the frame's UI (no drawing yet) and appends to `key` everything its picture
    /// depends on; draw() then draws it.
    void prepare(Scene& scene, Vec2 size, float unscaledDelta, std::array<const VirtualJoystick*, 2> sticks,
                 bool paused, const std::vector<std::string>& errors, FrameKey& key);
    /// Draws the UI the last prepare() built.
    void draw();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace host::ui
