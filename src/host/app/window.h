// Window: the SDL2 window with its GL context; drives a World's input (frame step 1: SDL's events become input events
// for the InputFeed, as a script's do) and drawing (step 6): the 3D scene with the GL renderer, then the UI layer with
// its pause overlay. Frames are held to the display's refresh rate when the driver gives no vsync.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/app/input_script.h"
#include "host/app/options.h"
#include "host/app/window_setup.h"
#include "host/app/window_state.h"
#include "host/core/world.h"

namespace host::app {

class InputSource;

class Window : public FrameDriver {
public:
    /// Whether SDL can open a window here (a display is there); when not, `why` says what is missing. When it
    /// can, SDL's video stays started for the window to come.
    static bool displayAvailable(std::string* why = nullptr);
    /// Opens the window (size from options, else the remembered size fitted to the display, else 540 x 960)
    /// and sets itself as the world's frame driver. Throws std::runtime_error with the reason when the window
    /// or GL cannot be had.
    Window(World& world, const Options& options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Runs frames until quit (or --frames); writes the screenshot when asked. Returns the exit code. In the
    /// browser it returns at once with 0 and the page runs the frames (the window must outlive the call).
    int run();

    void pollInput(World& world) override;
    void render(World& world) override;

    bool paused() const { return feed_.paused(); }
    void setPaused(bool paused) { feed_.setPaused(world_, paused); }
    /// Plays a script's events on top of the player's own (`--input`).
    void playInput(std::vector<InputEvent> events) { player_.emplace(std::move(events)); }
    /// Asks `source` for its events every frame, after the player's and the script's (`--autoplay`).
    void setInputSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
    /// Writes every frame's input events to a script (`--record`); false with the reason in `error`.
    bool recordInput(const std::string& path, std::string& error);
    /// Draw calls of the last rendered frame (3D only).
    int lastDrawCalls() const;

    /// Called after every frame with the real seconds it took (the sound output tops up its queue).
    void afterFrame(std::function<void(float)> then) { afterFrame_ = std::move(then); }

private:
    /// Frames per second the display shows (60 when it does not say).
    double refreshRate() const;
    /// Goes fullscreen or back to the window when the stored choice (kFullscreenKey) differs from the window's.
    void followFullscreenSetting();
    /// One turn of the main loop; false once the game is over (quit, or --frames ran).
    bool step();
    /// The exit code once the loop has ended.
    int finish();
    /// Seconds on a steady clock.
    double now() const;

    /// The main loop's state between frames (the browser calls step() once per animation frame).
    struct Loop {
        bool shooting = false;
        int frames = 0, ran = 0;
        float fixedDelta = 0;
        FramePacer pacer{60};
        double last = 0;
    };

    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
    Options options_;
    InputFeed feed_;
    std::optional<InputPlayer> player_;
    std::shared_ptr<InputSource> source_;
    InputRecorder recorder_;
    std::vector<InputEvent> frameInput_;
    Loop loop_;
    Vec2 lastPad_{0, 0};
    Vec2 lastPad2_{0, 0};
    Vec2 lastSize_{0, 0};
    bool touchScreen_ = false;  // asked of the platform once: the player's hints name touches or keys
    WindowState state_;         // fullscreen or not, and the size to remember, as a headless replay keeps them
    bool captureThisFrame_ = false;
    bool captured_ = false;
    bool captureFailed_ = false;  // the write was tried and failed (it said why)
    std::function<void(float)> afterFrame_;
};

/// Writes RGBA pixels (rows top down) as a PNG; false with a log line on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace host::app
