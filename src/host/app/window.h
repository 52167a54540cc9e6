// Window: the SDL2 window with its GL context; drives a World's input (frame step 1: SDL's events become input events
// for the InputFeed, as a script's do) and drawing (step 6): the 3D scene with the GL renderer, then the UI layer with
// its pause overlay. Frames are held to the display's refresh rate when the driver gives no vsync. A frame whose
// picture would be the one on screen is not drawn, a minimised window draws nothing, and while nothing moves the
// loop waits for the player's next event (or the moment something may change) instead of spinning.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/app/input_script.h"
#include "host/app/options.h"
#include "host/app/window_setup.h"
#include "host/app/window_state.h"
#include "host/core/frame_key.h"
#include "host/core/world.h"

namespace host::ui {
class FontCache;
}

namespace host::app {

class InputSource;

class Window : public FrameDriver {
public:
    /// Whether SDL can open a window here (a display is there); when not, `why` says what is missing. When it
    /// can, SDL's video stays started for the window to come.
    static bool displayAvailable(std::string* why = nullptr);
    /// Opens the window (size from options, else the remembered size fitted to the display, else 540 x 960)
    /// and sets itself as the world's frame driver. Throws std::runtime_error with the reason when the window
    /// or GL cannot be had. `fonts`, when given, hands over the UI's font atlas once GL is up (it may wait for
    /// one built beside the window's opening); without it the UI makes its own.
    Window(World& world, const Options& options, const std::function<std::unique_ptr<ui::FontCache>()>& fonts = {});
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
    /// While `busy` says so, frames keep the display's pace even when the picture stands still (a sound
    /// playing out needs its queue topped up).
    void keepAwakeWhile(std::function<bool()> busy) { busy_ = std::move(busy); }
    /// Frames drawn and shown so far; a frame whose picture would be the last one's again is not.
    long presentedFrames() const { return presentedFrames_; }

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
    /// Seconds the next frame may wait for an event before it starts: 0 while the picture moves.
    double idleWait() const;

    /// Frames drawn whatever they show after the window was shown, uncovered or resized, and at the start.
    static constexpr int kRedrawFrames = 2;
    /// Frames in a row that showed nothing new before the loop starts waiting for events: a running game has
    /// frames without a physics step, and those show what the frame before showed.
    static constexpr int kIdleAfterFrames = 10;
    /// Longest wait for an event, seconds: while hidden; while game time stands still (paused, settings); while
    /// it runs and the picture stands (a start screen), when a frame tick might change something.
    static constexpr double kHiddenWait = 0.25, kHeldWait = 0.5, kRunningWait = 0.1;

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
    std::function<bool()> busy_;
    bool hidden_ = false;        // minimised or hidden at the last input step
    FrameKey shown_, shownNow_;  // the picture on screen, and the one this frame would draw
    int redrawFrames_ = kRedrawFrames;
    int unchangedFrames_ = 0;  // frames in a row not drawn, their picture being the one on screen
    long presentedFrames_ = 0;
};

/// Writes RGBA pixels (rows top down) as a PNG; false with a log line on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace host::app
