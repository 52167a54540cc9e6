// The platform seam: what differs between the desktop program and the browser page, chosen at build time
// (platform_desktop.cpp or platform_web.cpp). Everything else, game and host alike, is the same on both.
#pragma once

#include <functional>
#include <string>

namespace host::app::platform {

/// True in the browser: the page's animation frames run the loop (runLoop returns at once), they come at the
/// display's pace, and GL is WebGL 2 (OpenGL ES 3.0).
bool inBrowser();

/// Runs `frame` until it returns false. On the desktop this is a plain loop and returns when it ends; in the
/// browser `frame` runs once per animation frame and runLoop returns at once, so whatever `frame` uses must
/// outlive the call.
void runLoop(std::function<bool()> frame);

/// The per-user settings file (desktop: SDL's preferences folder; browser: a folder kept in the browser's
/// storage); empty, with one logged line, when there is none.
std::string settingsPath();

}  // namespace host::app::platform
