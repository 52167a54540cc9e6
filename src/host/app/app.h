// The program's main loop: opens the first scene, then runs frames in a window or headless.
#pragma once

#include <functional>

#include "host/app/options.h"
#include "host/app/run_hooks.h"
#include "host/core/world.h"

namespace host::app {

/// Runs the game with the given options; `prepare` sets the world up (scene source, first scene) and returns
/// false to stop with exit code 1; `hooks` adds a live input source and a headless session. Returns the process
/// exit code.
int run(const Options& options, RunHooks hooks, const std::function<bool(World&)>& prepare);
inline int run(const Options& options, const std::function<bool(World&)>& prepare) { return run(options, {}, prepare); }

/// Headless: runs `frames` frames at 1/fps each, calling `afterFrame` with each frame's delta, and prints a
/// one-line summary; with a session, frames until the session ends the run (or `--frames`), and the session
/// prints and gives the exit code.
int runHeadless(World& world, const Options& options, HeadlessSession* session = nullptr,
                const std::function<void(float)>& afterFrame = {});

/// Marks the end of the run's first frame in the trace (`first_frame`: in a window, once it is on screen) and
/// writes the trace out at once, so a reader outside (the start-up benchmark) sees when the game first showed.
/// The line is the same headless and in a window, so a replay's trace stays the recording's.
void traceFirstFrame(World& world);

}  // namespace host::app
