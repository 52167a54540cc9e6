// Window: the SDL2 window with its GL context; drives a World's input (frame step 1) and drawing (step 6):
// the 3D scene, then the UI, the on-screen joystick and the pause screen. Escape or losing focus pauses
// (time scale 0) until the player resumes.
#pragma once

#include <memory>
#include <string>

#include "host/app/options.h"
#include "host/core/world.h"
#include "host/ui/joystick.h"

namespace host::app {

class Window : public FrameDriver {
public:
    /// Whether SDL can open a window here (a display is there).
    static bool displayAvailable();
    /// Opens the window (size from options, else the remembered size, else 540 x 960) and sets itself as the
    /// world's frame driver. Throws std::runtime_error with the reason when the window or GL cannot be had.
    Window(World& world, const Options& options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Runs frames until quit (or --frames); writes the screenshot when asked. Returns the exit code.
    int run();

    void pollInput(World& world) override;
    void render(World& world) override;

    bool paused() const { return paused_; }
    void setPaused(bool paused);
    /// Draw calls of the last rendered frame (3D only).
    int lastDrawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
    Options options_;
    ui::VirtualJoystick stick_;
    bool paused_ = false;
    bool pausedByFocus_ = false;
    float savedTimeScale_ = 1;
    bool captureThisFrame_ = false;
    bool captured_ = false;
    bool resized_ = false;
};

/// Writes the current GL framebuffer (width x height, bottom-up rows) as a PNG; false with a log line on failure.
bool writeFramebufferPng(const std::string& path, int width, int height);

}  // namespace host::app
