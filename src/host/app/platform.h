// The platform seam: what differs between the desktop program and the browser page, chosen at build time
// (platform_desktop.cpp or platform_web.cpp). Everything else, game and host alike, is the same on both.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace host::app::platform {

/// True in the browser: the page's animation frames run the loop (runLoop returns at once), they come at the
/// display's pace, and GL is WebGL 2 (OpenGL ES 3.0).
bool inBrowser();

/// Runs `frame` until it returns false, then `finish`, which gives the exit code. On the desktop this is a plain
/// loop and returns finish()'s code; in the browser `frame` runs once per animation frame and runLoop returns 0 at
/// once, so whatever the two use must outlive the call; the page learns that the loop started, and when it ends,
/// finish()'s code (it then shows that the game stopped).
int runLoop(std::function<bool()> frame, std::function<int()> finish);

/// Desktop: sleeps until an event is queued (the player's input, the window shown or uncovered) or `seconds`
/// have passed, leaving the event queued. Browser: returns at once (the page's frames set the pace and must not
/// block).
void waitForEvents(double seconds);

/// Browser: fullscreen is the page's. `wanted` is the player's stored choice: asked for at once when the player's
/// gesture allows it, else at their next tap or key. Returns whether the page is fullscreen now (or waiting for
/// that gesture); false once the player left it or the browser refused. Desktop: nothing (SDL's window does it).
std::optional<bool> pageFullscreen(bool wanted);

/// Whether the player plays with a touch screen (the on-screen hints name touches instead of keys).
bool touchInput();

/// The per-user settings file (desktop: SDL's preferences folder; browser: a folder kept in the browser's
/// storage); empty, with one logged line, when there is none.
std::string settingsPath();

/// Work started beside the caller, so that it overlaps what the caller does meanwhile: on the desktop a thread
/// of its own, in the browser (whose page has one thread) at once, inside the constructor. The work must touch
/// nothing the caller uses until `wait()` (or the destructor) has returned.
class Job {
public:
    explicit Job(std::function<void()> work);
    ~Job();  ///< waits; what the work threw is dropped
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    /// Returns once the work has run; rethrows what it threw.
    void wait();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Called before the window opens: keeps the heap that the GL driver frees and takes again every frame inside
/// the process, rather than handing it back to the system and asking for it anew (desktop with glibc: the trim
/// and mmap thresholds raised; elsewhere nothing to do).
void keepFrameHeap();

}  // namespace host::app::platform
