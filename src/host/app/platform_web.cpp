// The browser side of the platform seam (see platform.h): the page's animation frames run the loop, and the
// settings live in a folder that web/storage.js mounts from the browser's IndexedDB before the program starts.
#include <emscripten.h>

#include <utility>

#include "host/app/platform.h"
#include "host/core/settings.h"

namespace host::app::platform {

namespace {
std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void runFrame() {
    if (!loopFrame()()) emscripten_cancel_main_loop();
}

// Folder the page keeps in IndexedDB (web/storage.js mounts it; keep the two in step).
constexpr const char* kSettingsFolder = "/settings";
}  // namespace

bool inBrowser() { return true; }

void runLoop(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    // 0 frames per second: the browser's requestAnimationFrame sets the pace. The caller's stack unwinds
    // normally; what the frame needs lives on the heap.
    emscripten_set_main_loop(runFrame, 0, false);
}

std::string settingsPath() {
    // A save ends with a rename over the old file; the folder reaches IndexedDB only when synced after it.
    SettingsFileOps& ops = settingsFileOps();
    auto rename = ops.rename;
    ops.rename = [rename](const char* from, const char* to) {
        const int result = rename(from, to);
        if (result == 0) EM_ASM(Module.wallclashSyncStorage(););
        return result;
    };
    return std::string(kSettingsFolder) + "/settings.txt";
}

}  // namespace host::app::platform
