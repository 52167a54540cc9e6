// Input scripts: what a player did, frame by frame, as text (`--input PATH` plays one, `--record PATH` writes
// one from a windowed game), and the feed that turns a frame's input events into the world's InputState the same
// way for the window, a script and a test. The format is described at the top of input_script.cpp.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/app/window_state.h"
#include "host/core/input.h"
#include "host/core/world.h"
#include "host/ui/joystick.h"

namespace host::app {

/// Axes2 is the second gamepad; the Touch2 kinds are a second finger, which only ever steers an on-screen stick.
/// WindowSize is the size the UI is laid out in (drawable pixels); WindowResized is a size the player gave the
/// window (window units), which the window remembers (see WindowState).
enum class InputKind {
    KeyDown,
    KeyUp,
    Axes,
    PointerDown,
    PointerMove,
    PointerUp,
    Button,
    WindowSize,
    Pause,
    Resume,
    Axes2,
    Touch2Down,
    Touch2Move,
    Touch2Up,
    WindowResized
};

/// One thing the player did in one frame.
struct InputEvent {
    /// The world's frame number (the first frame is 1).
    long frame = 1;
    InputKind kind = InputKind::KeyDown;
    Key key = Key::Count;
    /// Pointer position (window pixels, y down), gamepad axes (-1..1), window size (pixels) or the size the window
    /// was resized to (window units).
    Vec2 value{0, 0};
    /// The button's entity name.
    std::string name;
    /// "file:line" of the script line it came from, for messages; empty for live input.
    std::string where;
};

/// The script's name for a key ("space", "w", "f11"), and back.
std::string_view keyName(Key key);
std::optional<Key> keyNamed(std::string_view name);

/// The last frame a script may name (its drags included): far past any game, and far from overflowing.
inline constexpr long kMaxScriptFrame = 1'000'000'000;
/// The sizes a `window` or `resized` line may give, each way.
inline constexpr int kMinScriptWindowSize = 64, kMaxScriptWindowSize = 16384;
/// Whether both sides of `size` are within kMinScriptWindowSize..kMaxScriptWindowSize.
bool isScriptWindowSize(Vec2 size);
/// The size a window reports (window units or drawable pixels) as it goes into the frame's input and so into a
/// recording: none while the window is minimised or when a script line could not say it. A minimised window
/// reports 0 x 0 or a few pixels on some systems; that is not a size the player chose, and the game keeps the last.
std::optional<Vec2> recordableWindowSize(int width, int height, bool minimised);
/// The longest drag, in frames (ten minutes at 60 frames a second).
inline constexpr long kMaxDragFrames = 36'000;
/// The most events one script may expand to; past it the parse fails rather than fill the memory.
inline constexpr std::size_t kMaxScriptEvents = 1'000'000;
/// The largest script file read.
inline constexpr std::size_t kMaxInputScriptBytes = 32u << 20;

/// Parses a script into events sorted by frame (file order within a frame). False with "file:line: what" in
/// `error` at the first bad line.
bool parseInputScript(std::string_view text, const std::string& file, std::vector<InputEvent>& out, std::string& error);
/// Reads and parses a script file: a regular file of at most kMaxInputScriptBytes.
bool readInputScript(const std::string& path, std::vector<InputEvent>& out, std::string& error);
/// The event as one script line, without the line break.
std::string formatInputEvent(const InputEvent& event);

/// Hands out a script's events frame by frame.
class InputPlayer {
public:
    explicit InputPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {}
    /// Appends the events due by `frame` (those of earlier frames not yet taken included).
    void take(long frame, std::vector<InputEvent>& out);
    bool done() const { return next_ >= events_.size(); }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

/// Writes every frame's input events as script lines.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    /// Opens (truncates) the file and writes a header comment; false with the reason in `error`.
    bool open(const std::string& path, const std::string& header, std::string& error);
    /// Writes the lines; the first failed write is logged with the file's name and ends the recording.
    void write(const std::vector<InputEvent>& events);
    /// Flushes and closes the file; false when that or any write failed.
    bool close();
    bool enabled() const { return file_ != nullptr; }

private:
    void failed();
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

/// Turns a frame's input events into the world's InputState: keys held and pressed, the pointer, the on-screen
/// joystick (a press in the lower half that no button takes), arrow keys, W A S D (unless the scene has two
/// players or a keyboard mover of its own, see LetterKeysTaken) and gamepad axes combined into the joystick axes, and
/// the second player's (W, A, S, D, the second gamepad, and in a two-player scene the upper half's stick, which a
/// second finger may hold while the first holds the lower one) into joystick2, F5's reload in a development run,
/// buttons clicked by name, and the pause: Escape and focus loss pause (time scale 0) unless a screen is waiting for
/// the player (a shown button that Return or Escape presses). The scene's pause screen, if it has one, is shown
/// meanwhile and takes the pointer and the menu keys (its resume button, a tap off its buttons or Escape resume;
/// Escape presses a shown back button first); without one a tap, Return or Escape resumes.
class InputFeed {
public:
    /// Applies the events of this frame; call once per frame in the input step, even with no events.
    void apply(World& world, const std::vector<InputEvent>& events);
    bool paused() const { return paused_; }
    bool pausedByFocus() const { return pausedByFocus_; }
    void setPaused(World& world, bool paused, bool byFocus = false);
    /// Whether a start, win, lose or settings screen is shown: then the game already waits, and there is nothing to
    /// pause.
    bool screenWaiting(World& world) const;
    const ui::VirtualJoystick& stick() const { return stick_; }
    /// The second player's stick in the upper half (used only while the scene is for two players).
    const ui::VirtualJoystick& stick2() const { return stick2_; }
    /// Window size in pixels the pointer and the UI are laid out in.
    Vec2 windowSize() const { return size_; }
    void setWindowSize(Vec2 size) { size_ = size; }
    /// Whether F5 reads the scene from disk again: only in a development run, never in the shipped game's.
    void allowReload(bool allowed) { reloadAllowed_ = allowed; }

private:
    /// Starts the stick of the half the finger went down in, if it is free; returns the stick taken (0 the
    /// lower, 1 the upper) or -1.
    int pressStick(World& world, Vec2 at);
    ui::VirtualJoystick& stickNumber(int n) { return n == 0 ? stick_ : stick2_; }

    ui::VirtualJoystick stick_;
    ui::VirtualJoystick stick2_ = upperStick();
    static ui::VirtualJoystick upperStick() {
        ui::VirtualJoystick s;
        s.upsideDown = true;
        return s;
    }
    int fingerStick_[2] = {-1, -1};  // the stick each finger holds (0 lower, 1 upper, -1 none)
    Vec2 size_{540, 960};
    Vec2 pad_{0, 0};
    Vec2 pad2_{0, 0};
    bool paused_ = false;
    bool pausedByFocus_ = false;
    bool reloadAllowed_ = false;
};

class InputSource;

/// The input step of a run without a window: plays a script (or nothing), then a live source's events (a bot),
/// through an InputFeed; a WindowState stands in for the window (F11, the fullscreen choice, a resize).
class ScriptedInput : public FrameDriver {
public:
    ScriptedInput(std::vector<InputEvent> events, Vec2 windowSize);
    void pollInput(World& world) override;
    void render(World&) override {}
    const InputFeed& feed() const { return feed_; }
    InputFeed& feed() { return feed_; }
    /// Asked for its events every frame, after the script's; null for none. Not owned.
    void setSource(InputSource* source) { source_ = source; }
    /// The window's stand-in: a run follows its stored choice before the first frame and finishes it at the end,
    /// as the window does when it opens and closes.
    WindowState& window() { return window_; }

private:
    InputPlayer player_;
    InputFeed feed_;
    WindowState window_;
    InputSource* source_ = nullptr;
    std::vector<InputEvent> frame_;
};

}  // namespace host::app
