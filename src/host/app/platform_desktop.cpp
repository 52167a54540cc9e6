// The desktop side of the platform seam (see platform.h): a plain loop and SDL's preferences folder.
#include <SDL2/SDL.h>

#include "host/app/platform.h"
#include "host/core/log.h"

namespace host::app::platform {

bool inBrowser() { return false; }

int runLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

std::optional<bool> pageFullscreen(bool) { return std::nullopt; }

// A desktop player plays with the keys, the mouse or a gamepad, even where the screen takes touches.
bool touchInput() { return false; }

std::string settingsPath() {
    char* dir = SDL_GetPrefPath("WallClash", "wallclash");
    if (!dir) {
        logError(std::string("settings: no per-user folder (") + SDL_GetError() +
                 "); progress will not be saved this run (--settings PATH names a file)");
        return {};
    }
    std::string path = std::string(dir) + "settings.txt";
    SDL_free(dir);
    return path;
}

}  // namespace host::app::platform
