// Input scripts: the text format, playing and recording it, and the feed into InputState; see input_script.h.
//
// The format: one event per line, `FRAME WHAT ...`, where FRAME is the world's frame number (the first frame
// is 1). A frame's events apply in its input step, in file order. `#` starts a comment; blank lines are skipped.
//   FRAME key down KEY             a key goes down (KEY: space w a s d up down left right escape enter f11 f5 tab)
//   FRAME key up KEY               and comes up again
//   FRAME axes X Y                 the gamepad's left stick, each -1..1 (up is +Y), held until the next axes line
//   FRAME axes2 X Y                the second gamepad's left stick (the second player's), likewise
//   FRAME down X Y                 the pointer (mouse or first finger) goes down at window pixel X, Y (y down)
//   FRAME move X Y                 moves there
//   FRAME up X Y                   comes up there
//   FRAME tap X Y                  down and up in the same frame (a click)
//   FRAME drag X1 Y1 X2 Y2 N       down at X1, Y1 in FRAME, moves in a straight line, up at X2, Y2 in FRAME + N
//   FRAME down2 X Y, move2, up2, drag2 ...   the same for a second finger, which only steers an on-screen stick
//   FRAME button NAME              clicks the UiButton of the active entity named NAME (the rest of the line)
//   FRAME window W H               the window is W x H pixels from this frame on (default 540 x 960)
//   FRAME resized W H              the player resized the window to W x H (window units): remembered at the end
//                                  of the run unless it is fullscreen; a window playing the script takes that size
//   FRAME pause                    the window pauses (focus lost); Escape toggles the pause, a tap resumes it
//   FRAME resume                   the pause ends
// FRAME is 1..1000000000 and N 1..36000; a script expands to at most 1000000 events and its file is at most 32 MiB.
// The window's input goes through the same feed, so a recording replayed with the same seed and the same fixed
// frame time (`--fps`) gives the same game.
//
// Index: names | parsing | formatting | player and recorder | feed
#include "host/app/input_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "host/app/run_hooks.h"
#include "host/core/file_read.h"
#include "host/core/log.h"
#include "host/ui/ui_layer.h"

namespace host::app {

// ---- names

namespace {
struct KeyEntry {
    Key key;
    std::string_view name;
};
constexpr KeyEntry kKeys[] = {
    {Key::Space, "space"}, {Key::W, "w"},       {Key::A, "a"},       {Key::S, "s"},         {Key::D, "d"},
    {Key::Up, "up"},       {Key::Down, "down"}, {Key::Left, "left"}, {Key::Right, "right"}, {Key::Escape, "escape"},
    {Key::Enter, "enter"}, {Key::F11, "f11"},   {Key::F5, "f5"},     {Key::Tab, "tab"}};
}  // namespace

std::string_view keyName(Key key) {
    for (const KeyEntry& k : kKeys)
        if (k.key == key) return k.name;
    return "?";
}

std::optional<Key> keyNamed(std::string_view name) {
    for (const KeyEntry& k : kKeys)
        if (k.name == name) return k.key;
    return std::nullopt;
}

// ---- parsing

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool number(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool wholeNumber(std::string_view text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string eventCap() {
    return "the script has more than " + std::to_string(kMaxScriptEvents) +
           " events (a drag counts one per frame); split it or shorten its drags";
}

std::string keyList() {
    std::string s;
    for (const KeyEntry& k : kKeys) s += (s.empty() ? "" : " ") + std::string(k.name);
    return s;
}

/// Parses one line's events into out; returns what was wrong, or nothing.
std::optional<std::string> parseLine(std::string_view line, long frame, const std::string& where,
                                     std::vector<InputEvent>& out) {
    std::vector<std::string_view> w = words(line);
    const std::string_view what = w.size() > 1 ? w[1] : std::string_view();
    auto expectCount = [&](std::size_t n, const char* form) -> std::optional<std::string> {
        if (w.size() != n) return "expected '" + std::string(form) + "'";
        return std::nullopt;
    };
    auto event = [&](InputKind kind) -> InputEvent& {
        InputEvent& e = out.emplace_back();
        e.frame = frame;
        e.kind = kind;
        e.where = where;
        return e;
    };
    auto point = [&](std::size_t at, Vec2& p, const char* form) -> std::optional<std::string> {
        if (!number(w[at], p.x) || !number(w[at + 1], p.y))
            return "expected numbers in '" + std::string(form) + "', got '" + std::string(w[at]) + " " +
                   std::string(w[at + 1]) + "'";
        return std::nullopt;
    };

    if (what == "key") {
        if (auto e = expectCount(4, "FRAME key down|up KEY")) return e;
        if (w[2] != "down" && w[2] != "up")
            return "expected 'down' or 'up' after 'key', got '" + std::string(w[2]) + "'";
        std::optional<Key> key = keyNamed(w[3]);
        if (!key) return "unknown key '" + std::string(w[3]) + "' (known: " + keyList() + ")";
        event(w[2] == "down" ? InputKind::KeyDown : InputKind::KeyUp).key = *key;
        return std::nullopt;
    }
    if (what == "axes" || what == "down" || what == "move" || what == "up" || what == "tap" || what == "window" ||
        what == "resized" || what == "axes2" || what == "down2" || what == "move2" || what == "up2") {
        const bool size = what == "window" || what == "resized";
        const std::string form = "FRAME " + std::string(what) + (size ? " W H" : " X Y");
        if (auto e = expectCount(4, form.c_str())) return e;
        Vec2 p;
        if (auto e = point(2, p, form.c_str())) return e;
        if ((what == "axes" || what == "axes2") && (std::fabs(p.x) > 1 || std::fabs(p.y) > 1))
            return "axes must each be within -1..1, got " + std::string(w[2]) + " " + std::string(w[3]);
        if (size && !isScriptWindowSize(p))
            return "a window size must be " + std::to_string(kMinScriptWindowSize) + ".." +
                   std::to_string(kMaxScriptWindowSize) + " pixels each way, got " + std::string(w[2]) + " " +
                   std::string(w[3]);
        if (what == "tap") {
            event(InputKind::PointerDown).value = p;
            event(InputKind::PointerUp).value = p;
            return std::nullopt;
        }
        InputKind kind = what == "axes"     ? InputKind::Axes
                         : what == "down"   ? InputKind::PointerDown
                         : what == "move"   ? InputKind::PointerMove
                         : what == "up"     ? InputKind::PointerUp
                         : what == "axes2"  ? InputKind::Axes2
                         : what == "down2"  ? InputKind::Touch2Down
                         : what == "move2"  ? InputKind::Touch2Move
                         : what == "up2"    ? InputKind::Touch2Up
                         : what == "window" ? InputKind::WindowSize
                                            : InputKind::WindowResized;
        event(kind).value = p;
        return std::nullopt;
    }
    if (what == "drag" || what == "drag2") {
        const bool second = what == "drag2";
        const char* form = second ? "FRAME drag2 X1 Y1 X2 Y2 N" : "FRAME drag X1 Y1 X2 Y2 N";
        if (auto e = expectCount(7, form)) return e;
        Vec2 from, to;
        if (auto e = point(2, from, form)) return e;
        if (auto e = point(4, to, form)) return e;
        long n = 0;
        if (!wholeNumber(w[6], n) || n < 1 || n > kMaxDragFrames)
            return "expected a frame count of 1.." + std::to_string(kMaxDragFrames) + " at the end of '" +
                   std::string(form) + "', got '" + std::string(w[6]) + "'";
        if (frame > kMaxScriptFrame - n)
            return "the drag ends after frame " + std::to_string(kMaxScriptFrame) + ", the last a script may name";
        if (out.size() + static_cast<std::size_t>(n) + 2 > kMaxScriptEvents) return eventCap();
        event(second ? InputKind::Touch2Down : InputKind::PointerDown).value = from;
        for (long k = 1; k <= n; ++k) {
            InputEvent& m = event(second ? InputKind::Touch2Move : InputKind::PointerMove);
            m.frame = frame + k;
            m.value = from + (to - from) * (static_cast<float>(k) / static_cast<float>(n));
        }
        InputEvent& up = event(second ? InputKind::Touch2Up : InputKind::PointerUp);
        up.frame = frame + n;
        up.value = to;
        return std::nullopt;
    }
    if (what == "button") {
        // The name is the rest of the line after the word "button", so names with spaces work.
        std::string_view name = line.substr(line.find("button") + 6);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        if (name.empty()) return "expected 'FRAME button NAME'";
        // No entity is named so, and a recording could not write it back as the same line.
        for (char c : name)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return "a button name is printable text, got a control character in it";
        event(InputKind::Button).name = std::string(name);
        return std::nullopt;
    }
    if (what == "pause" || what == "resume") {
        if (auto e = expectCount(2, what == "pause" ? "FRAME pause" : "FRAME resume")) return e;
        event(what == "pause" ? InputKind::Pause : InputKind::Resume);
        return std::nullopt;
    }
    if (what.empty()) return "expected an event after the frame number";
    return "unknown event '" + std::string(what) +
           "' (known: key, axes, axes2, down, move, up, tap, drag, down2, move2, up2, drag2, button, window, resized, "
           "pause, resume)";
}

}  // namespace

bool parseInputScript(std::string_view text, const std::string& file, std::vector<InputEvent>& out,
                      std::string& error) {
    std::vector<InputEvent> events;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;
        const std::string where = file + ":" + std::to_string(lineNumber);
        long frame = 0;
        if (!wholeNumber(w[0], frame) || frame < 1 || frame > kMaxScriptFrame) {
            error = where + ": expected a frame number of 1.." + std::to_string(kMaxScriptFrame) +
                    " at the start of the line, got '" + std::string(w[0]) + "'";
            return false;
        }
        if (auto what = parseLine(line, frame, where, events)) {
            error = where + ": " + *what;
            return false;
        }
        if (events.size() > kMaxScriptEvents) {
            error = where + ": " + eventCap();
            return false;
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    out = std::move(events);
    return true;
}

bool readInputScript(const std::string& path, std::vector<InputEvent>& out, std::string& error) {
    std::string text, problem;
    if (readFileCapped(path, kMaxInputScriptBytes, text, problem) != FileRead::Read) {
        error = path + ": cannot read the input script (" + problem + ")";
        return false;
    }
    return parseInputScript(text, path, out, error);
}

bool isScriptWindowSize(Vec2 size) {
    auto within = [](float v) { return v >= kMinScriptWindowSize && v <= kMaxScriptWindowSize; };
    return within(size.x) && within(size.y);
}

std::optional<Vec2> recordableWindowSize(int width, int height, bool minimised) {
    const Vec2 size{static_cast<float>(width), static_cast<float>(height)};
    if (minimised || !isScriptWindowSize(size)) return std::nullopt;
    return size;
}

// ---- formatting

namespace {
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string formatInputEvent(const InputEvent& e) {
    std::string f = std::to_string(e.frame) + " ";
    auto pair = [&](const char* what) { return f + what + " " + num(e.value.x) + " " + num(e.value.y); };
    switch (e.kind) {
        case InputKind::KeyDown:
            return f + "key down " + std::string(keyName(e.key));
        case InputKind::KeyUp:
            return f + "key up " + std::string(keyName(e.key));
        case InputKind::Axes:
            return pair("axes");
        case InputKind::PointerDown:
            return pair("down");
        case InputKind::PointerMove:
            return pair("move");
        case InputKind::PointerUp:
            return pair("up");
        case InputKind::Button:
            return f + "button " + e.name;
        case InputKind::WindowSize:
            return pair("window");
        case InputKind::Pause:
            return f + "pause";
        case InputKind::Resume:
            return f + "resume";
        case InputKind::Axes2:
            return pair("axes2");
        case InputKind::Touch2Down:
            return pair("down2");
        case InputKind::Touch2Move:
            return pair("move2");
        case InputKind::Touch2Up:
            return pair("up2");
        case InputKind::WindowResized:
            return pair("resized");
    }
    return f;
}

// ---- player and recorder

void InputPlayer::take(long frame, std::vector<InputEvent>& out) {
    while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++]);
}

InputRecorder::~InputRecorder() { close(); }

bool InputRecorder::open(const std::string& path, const std::string& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the input recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    failed_ = false;
    if (std::fprintf(file_, "# %s\n", header.c_str()) < 0) failed();
    return true;
}

void InputRecorder::failed() {
    logError("cannot write the input recording '" + path_ + "': " + std::strerror(errno));
    failed_ = true;
    std::fclose(file_);
    file_ = nullptr;
}

void InputRecorder::write(const std::vector<InputEvent>& events) {
    if (!file_) return;
    for (const InputEvent& e : events)
        if (std::fprintf(file_, "%s\n", formatInputEvent(e).c_str()) < 0) return failed();
}

bool InputRecorder::close() {
    if (file_) {
        int err = 0;
        if (std::fflush(file_) != 0) err = errno;
        if (std::fclose(file_) != 0 && err == 0) err = errno;
        file_ = nullptr;
        if (err != 0) {
            logError("cannot write the input recording '" + path_ + "': " + std::strerror(err));
            failed_ = true;
        }
    }
    return !failed_;
}

// ---- feed

void InputFeed::setPaused(World& world, bool p, bool byFocus) {
    if (p == paused_) return;
    paused_ = p;
    world.holdTime(TimeHold::Pause, p);
    if (p) {
        pausedByFocus_ = byFocus;
        stick_.release();
        stick2_.release();
        fingerStick_[0] = fingerStick_[1] = -1;
    } else {
        pausedByFocus_ = false;
    }
    ui::showPauseScreen(world.scene(), p);
}

bool InputFeed::screenWaiting(World& world) const {
    return ui::returnButton(world.scene(), size_) != nullptr || ui::escapeButton(world.scene(), size_) != nullptr;
}

namespace {
/// The keys a pause screen and the screens it opens read: focus moves, Return presses, Escape goes back.
bool menuKey(Key k) {
    return k == Key::Enter || k == Key::Escape || k == Key::Tab || k == Key::Up || k == Key::Down || k == Key::Left ||
           k == Key::Right;
}
}  // namespace

void InputFeed::apply(World& world, const std::vector<InputEvent>& events) {
    InputState& in = world.input();
    Scene& scene = world.scene();
    // A scene load since the last frame let go of the pause: the new level starts running.
    if (paused_ && !world.timeHeld(TimeHold::Pause)) {
        paused_ = false;
        pausedByFocus_ = false;
    }
    // The pause screen's resume button asked in the last frame.
    if (ui::takeResumeRequest(scene) && paused_) setPaused(world, false);
    // An on-screen pause button asked in the last frame.
    if (ui::takePauseRequest(scene) && !paused_ && !screenWaiting(world)) setPaused(world, true);
    bool pointerWentDown = false, pointerWentUp = false;
    Vec2 pointer = in.pointer;
    // The second finger, which only steers: where it went down, moved to and came up this frame.
    std::optional<Vec2> touch2Down, touch2Up;
    std::optional<Vec2> touch2At;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputKind::KeyDown:
                // F5 reads the scene from disk again (a development run); the world does it at the end of the frame.
                if (e.key == Key::F5 && reloadAllowed_) world.requestReload();
                // Escape over a failed reload's error list closes the list and does nothing else.
                if (e.key == Key::Escape && !world.reloadErrors().empty()) {
                    world.dismissReloadErrors();
                    break;
                }
                if (paused_) {
                    if (!ui::hasPauseScreen(scene)) {
                        if (e.key == Key::Escape || e.key == Key::Enter) {
                            setPaused(world, false);
                            break;  // the key that resumes does nothing else
                        }
                    } else if (e.key == Key::Escape && !ui::escapeButton(scene, size_)) {
                        setPaused(world, false);  // Escape goes back to the pause screen first, then resumes
                        break;
                    }
                    in.press(e.key);
                    break;
                }
                // Over a start, win, lose or settings screen the game is already waiting: Escape has nothing to
                // pause (it goes to the screen's back button, if any).
                if (e.key == Key::Escape && !screenWaiting(world)) {
                    setPaused(world, true);
                    break;
                }
                in.press(e.key);
                break;
            case InputKind::KeyUp:
                in.release(e.key);
                break;
            case InputKind::Axes:
                pad_ = e.value;
                break;
            case InputKind::Axes2:
                pad2_ = e.value;
                break;
            case InputKind::Touch2Down:
                touch2Down = touch2At = e.value;
                break;
            case InputKind::Touch2Move:
                touch2At = e.value;
                break;
            case InputKind::Touch2Up:
                touch2Up = touch2At = e.value;
                break;
            case InputKind::PointerDown:
                pointer = e.value;
                pointerWentDown = true;
                break;
            case InputKind::PointerMove:
                pointer = e.value;
                break;
            case InputKind::PointerUp:
                pointer = e.value;
                pointerWentUp = true;
                break;
            case InputKind::Button:
                if (!ui::pressButton(scene, e.name))
                    logError((e.where.empty() ? std::string("input") : e.where) + ": no active button named '" +
                             e.name + "' to press in frame " + std::to_string(world.time().frameCount));
                break;
            case InputKind::WindowSize:
                size_ = e.value;
                break;
            case InputKind::WindowResized:  // the window's state takes it (WindowState), the game never sees it
                break;
            case InputKind::Pause:
                if (!screenWaiting(world)) setPaused(world, true, true);
                break;
            case InputKind::Resume:
                setPaused(world, false);
                break;
        }
    }
    ui::viewport(scene).size = size_;
    in.pointer = pointer;

    if (paused_) {
        in.joystick = in.joystick2 = {0, 0};
        const bool pauseScreen = ui::hasPauseScreen(scene);
        // A tap resumes: anywhere on the plain overlay, off the buttons on a pause screen. Nothing reaches the game.
        if (pointerWentUp && (!pauseScreen || (ui::pauseScreenShown(scene) && !ui::buttonAt(scene, pointer, size_)))) {
            setPaused(world, false);
            in.pointerDown = in.pointerPressed = in.pointerReleased = false;
            in.pressed.reset();
            return;
        }
        if (!pauseScreen) {
            in.pointerDown = in.pointerPressed = in.pointerReleased = false;
            in.pressed.reset();
            return;
        }
        // The pause screen's buttons (and the settings they open) take the pointer and the menu keys; the game's
        // components read neither the pointer nor these keys' presses.
        for (std::size_t k = 0; k < in.pressed.size(); ++k)
            if (!menuKey(static_cast<Key>(k))) in.pressed.reset(k);
        in.pointerPressed = pointerWentDown;
        in.pointerReleased = pointerWentUp;
        if (pointerWentDown) in.pointerDown = true;
        if (pointerWentUp) in.pointerDown = false;
        return;
    }
    if (!world.reloadErrors().empty() && (pointerWentDown || pointerWentUp || in.pointerDown)) {
        // A failed reload's error list takes the pointer: a tap closes it, and nothing reaches the game beneath.
        if (pointerWentUp) world.dismissReloadErrors();
        pointerWentDown = pointerWentUp = false;
        in.pointerDown = false;
        stick_.release();
        stick2_.release();
        fingerStick_[0] = fingerStick_[1] = -1;
    }
    // Each finger holds at most one stick, the one of the half it went down in; the upper half's only in a scene
    // for two players.
    if (!in.twoPlayers && stick2_.active()) {
        stick2_.release();
        for (int& held : fingerStick_)
            if (held == 1) held = -1;
    }
    if (pointerWentDown) {
        in.pointerDown = in.pointerPressed = true;
        if (!ui::buttonAt(scene, pointer, size_) && fingerStick_[0] < 0) fingerStick_[0] = pressStick(world, pointer);
    }
    // A press on a button is the button's, whichever finger: the pause button lies in the upper player's half.
    if (touch2Down && fingerStick_[1] < 0 && !ui::buttonAt(scene, *touch2Down, size_))
        fingerStick_[1] = pressStick(world, *touch2Down);
    if (fingerStick_[0] >= 0) stickNumber(fingerStick_[0]).drag(pointer);
    if (fingerStick_[1] >= 0 && touch2At) stickNumber(fingerStick_[1]).drag(*touch2At);
    if (pointerWentUp) {
        in.pointerDown = false;
        in.pointerReleased = true;
        if (fingerStick_[0] >= 0) stickNumber(fingerStick_[0]).release();
        fingerStick_[0] = -1;
    }
    if (touch2Up) {
        if (fingerStick_[1] >= 0) stickNumber(fingerStick_[1]).release();
        fingerStick_[1] = -1;
    }
    // W, A, S and D steer like the arrows, unless they are the second player's or a keyboard mover's of the scene.
    const bool letters = !in.twoPlayers && !scene.findSystem<LetterKeysTaken>();
    auto held = [&](Key arrow, Key letter) { return in.keyHeld(arrow) || (letters && in.keyHeld(letter)); };
    Vec2 keys =
        ui::keyAxes(held(Key::Left, Key::A), held(Key::Right, Key::D), held(Key::Up, Key::W), held(Key::Down, Key::S));
    in.joystick = ui::combineAxes(stick_.axes(), keys, pad_);
    Vec2 keys2 = ui::keyAxes(in.keyHeld(Key::A), in.keyHeld(Key::D), in.keyHeld(Key::W), in.keyHeld(Key::S));
    in.joystick2 = ui::combineAxes(stick2_.axes(), keys2, pad2_);
}

int InputFeed::pressStick(World& world, Vec2 at) {
    for (int n = 0; n < 2; ++n) {
        ui::VirtualJoystick& s = stickNumber(n);
        if (s.active() || (n == 1 && !world.input().twoPlayers)) continue;
        s.radius = 120 * std::min(size_.x / 540.f, size_.y / 960.f);
        if (s.press(at, size_)) return n;
    }
    return -1;
}

ScriptedInput::ScriptedInput(std::vector<InputEvent> events, Vec2 windowSize) : player_(std::move(events)) {
    feed_.setWindowSize(windowSize);
}

void ScriptedInput::pollInput(World& world) {
    frame_.clear();
    player_.take(world.time().frameCount, frame_);
    if (source_) source_->poll(world, feed_, frame_);
    window_.take(world, frame_);
    window_.follow(world);
    feed_.apply(world, frame_);
}

}  // namespace host::app
