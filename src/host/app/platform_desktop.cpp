// The desktop side of the platform seam (see platform.h): a plain loop and SDL's preferences folder.
#include <SDL2/SDL.h>

#include "host/app/platform.h"
#include "host/core/log.h"

namespace host::app::platform {

bool inBrowser() { return false; }

void runLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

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
