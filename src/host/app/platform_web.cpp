// The browser side of the platform seam (see platform.h): the page's animation frames run the loop and the page
// hears when it starts and ends, jobs run at once (the page has one thread), fullscreen is the page's, and the
// settings live in a folder that web/storage.js keeps in the browser's storage.
#include <emscripten.h>

#include <exception>
#include <utility>

#include "host/app/platform.h"
#include "host/core/settings.h"

// The page's side of each call (web/shell.html and web/page.js).
EM_JS(void, pageLoopStarted, (), { Module.wallclashLoopStarted = true; });
EM_JS(void, pageLoopEnded, (int code), {
    if (Module.wallclashEnded) Module.wallclashEnded(code);
});
EM_JS(int, pageFullscreenState, (int wanted), { return Module.wallclashFullscreen(wanted); });
EM_JS(int, pageTouchInput, (), { return Module.wallclashTouchInput(); });

namespace host::app::platform {

namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};
Loop& loop() {
    static Loop kept;
    return kept;
}

void runFrame() {
    if (loop().frame()) return;
    emscripten_cancel_main_loop();
    const int code = loop().finish();
    // web/shell.html shows that the game stopped (with the console's last lines when the code says it failed).
    pageLoopEnded(code);
}

// Folder the page keeps in IndexedDB (web/storage.js mounts it; keep the two in step).
constexpr const char* kSettingsFolder = "/settings";
}  // namespace

bool inBrowser() { return true; }

void keepFrameHeap() {}  // the page's heap only grows

int runLoop(std::function<bool()> frame, std::function<int()> finish) {
    loop() = {std::move(frame), std::move(finish)};
    // The page shows a message when the program ends without having started the loop (web/shell.html).
    pageLoopStarted();
    // 0 frames per second: the browser's requestAnimationFrame sets the pace. The caller's stack unwinds
    // normally; what the frame needs lives on the heap.
    emscripten_set_main_loop(runFrame, 0, false);
    return 0;
}

void waitForEvents(double) {}  // the page's animation frames come when they come; a frame never blocks

struct Job::State {
    std::exception_ptr failure;
};

Job::Job(std::function<void()> work) : state_(std::make_unique<State>()) {
    try {
        work();
    } catch (...) {
        state_->failure = std::current_exception();
    }
}

Job::~Job() = default;

void Job::wait() {
    if (std::exception_ptr failure = std::exchange(state_->failure, nullptr)) std::rethrow_exception(failure);
}

std::optional<bool> pageFullscreen(bool wanted) { return pageFullscreenState(wanted ? 1 : 0) != 0; }

bool touchInput() { return pageTouchInput() != 0; }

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
