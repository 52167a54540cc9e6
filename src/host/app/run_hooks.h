// What a program adds to the main loop: a live input source beside the input script (a bot on the joystick),
// and, headless, a session that ends the run itself (whole levels played to their end), prints its own lines and
// gives the exit code. The host knows neither's game: both only see the World and input events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/app/input_script.h"
#include "host/core/world.h"

namespace host::app {

/// Input beside the script, asked in the input step of every frame, in a window or headless. Its events go
/// through the same InputFeed as the window's and the script's, after them, and a recording (`--record`) keeps them.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends this frame's events (frame = the world's frame number, already counted for this frame).
    virtual void poll(World& world, const InputFeed& feed, std::vector<InputEvent>& events) = 0;
};

/// A headless run that decides its own end: no default frame limit (`--frames` still caps it) and no summary line
/// of the host's.
class HeadlessSession {
public:
    virtual ~HeadlessSession() = default;
    /// After every frame (outside it, so it may load a scene); false ends the run.
    virtual bool afterFrame(World& world) = 0;
    /// Once the frames are over: prints what it has to say and returns the exit code.
    virtual int finish(World& world) = 0;
};

struct RunHooks {
    /// Shared with the loop, which keeps it while it runs: in the browser that is long after main() returned.
    std::shared_ptr<InputSource> input;
    HeadlessSession* session = nullptr;  ///< Not owned; used only headless, where run() returns at the end.
    /// In a window: builds ahead what `prepare` will load (the first scene, SceneSource::buildAhead), beside the
    /// window's start-up where the platform has threads (platform::Job), and is waited for before `prepare`. It
    /// may read the world's settings and make a scene of the world's that is not yet its own, and must touch
    /// nothing else of it.
    std::function<void(World&)> prefetch;
    /// Drops what prefetch made when `prepare` never took it (the window failed to open): called before the
    /// world goes.
    std::function<void()> dropPrefetched;
};

}  // namespace host::app
