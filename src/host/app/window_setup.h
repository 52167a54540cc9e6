// What the window opens with, as pure functions testable without a display: its size fitted to the display,
// its position, its icon's pixels, and the pace of frames when the driver gives no vsync.
#pragma once

#include <cstdint>
#include <vector>

namespace host::app {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

/// The smallest window the game's layout is made for: its smallest text is then still 10 pixels high.
inline constexpr int kMinWindowWidth = 400, kMinWindowHeight = 480;
/// Room kept above the window for the window manager's title bar, pixels.
inline constexpr int kTitleBarRoom = 48;

/// What a window manager puts around a window, pixels: before the window opens only a title bar is guessed.
struct WindowFrame {
    int top = kTitleBarRoom, bottom = 0, left = 0, right = 0;
};

/// A requested or remembered size fitted to a display's usable area: scaled down as a whole until it fits with
/// its frame (so a portrait window stays portrait, and neither its title bar nor its bottom edge is off the
/// screen), then raised to the minimum size where the area allows (unless `raiseToMinimum` is false: a size asked
/// for that fits is kept); centred. The rectangle is the window's inside, without the frame.
WindowRect fitToDisplay(int width, int height, WindowRect usable, WindowFrame frame = {}, bool raiseToMinimum = true);

/// The window icon: a 3 x 3 wall of cells in the two sides' colours, `size` x `size` RGBA pixels, rows top down.
std::vector<std::uint8_t> iconPixels(int size);

/// Holds a loop to at most `hz` frames per second: the wait before each frame keeps frame starts one period
/// apart on average; a frame that ran more than a period late starts the count again instead of rushing.
class FramePacer {
public:
    explicit FramePacer(double hz) : period_(1.0 / hz) {}
    /// Seconds to wait at time `now` (seconds, any steady clock) before starting the next frame.
    double wait(double now);
    double period() const { return period_; }

private:
    double period_;
    double next_ = 0;
    bool started_ = false;
};

}  // namespace host::app
