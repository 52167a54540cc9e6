// The desktop side of the platform seam (see platform.h): a plain loop that may sleep until the next event, jobs
// on threads of their own, SDL's preferences folder and the allocator's thresholds.
#include <SDL2/SDL.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <exception>
#include <thread>
#include <utility>

#include "host/app/platform.h"
#include "host/core/log.h"

namespace host::app::platform {

bool inBrowser() { return false; }

int runLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

void waitForEvents(double seconds) {
    // SDL sleeps on the display connection here (no polling while no gamepad is open); null leaves the event
    // queued for the input step.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000)));
}

struct Job::State {
    std::exception_ptr failure;
    std::thread thread;
};

Job::Job(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->thread = std::thread([state = state_.get(), work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->failure = std::current_exception();
        }
    });
}

Job::~Job() {
    if (state_->thread.joinable()) state_->thread.join();
}

void Job::wait() {
    if (state_->thread.joinable()) state_->thread.join();
    if (std::exception_ptr failure = std::exchange(state_->failure, nullptr)) std::rethrow_exception(failure);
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

void keepFrameHeap() {
#if defined(__GLIBC__)
    // The GL driver frees and regrows large buffers every frame; glibc's defaults may serve those with mmap or
    // trim them off the heap's top, a system call and fresh page faults each time. Freed memory now stays for
    // the next frame (the resident size stays where the first frames took it).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace host::app::platform
