// Test support for the window's tests: a display for the test, the session's own or an Xvfb started for it.
// A process that held one skips the sanitizer's leak check at exit: the display's libraries (Mesa, D-Bus, the
// audio drivers) keep a few allocations past the window's end, some from modules unloaded by then, which cannot
// be suppressed by name. Each test runs in its own process, so the others keep the check.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace testing_support {

/// Set once a display was held (virtual_display.cpp reads it for the sanitizer's exit hook).
inline bool displayWasHeld = false;

/// A display for the test: the one the session has, else an Xvfb started here (and stopped at the end).
class VirtualDisplay {
public:
    VirtualDisplay() {
        displayWasHeld = true;
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            ok_ = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        // -noreset: by default the server resets once its last client leaves and refuses connections meanwhile,
        // which fails a test whose display connection closes and opens again (a second window, SDL's video
        // started anew) now and then.
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                              "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            pid_ = 0;
            close(fds[0]);
            close(fds[1]);
            return;
        }
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);  // Xvfb writes its display number when it is ready
        close(fds[0]);
        if (n <= 0) return;
        setenv("DISPLAY", (":" + std::string(buf, static_cast<std::size_t>(n) - (buf[n - 1] == '\n'))).c_str(), 1);
        ok_ = true;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            unsetenv("DISPLAY");
        }
    }
    bool ok() const { return ok_; }

private:
    pid_t pid_ = 0;
    bool ok_ = false;
};

}  // namespace testing_support
