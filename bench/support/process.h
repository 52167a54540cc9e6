// Bench support: runs a program as a child process, as a player would start it, and reads off when it first
// marked a line on its descriptor 3 (a pipe read here: `--trace /dev/fd/3` for the game), when it exited and
// its peak resident memory (the kernel's ru_maxrss for the child).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

struct ChildRun {
    int exitCode = -1;    ///< -1 when it did not start or died on a signal.
    double markMs = -1;   ///< Milliseconds from the spawn to the first text on descriptor 3 holding the mark; -1: none.
    double exitMs = 0;    ///< Milliseconds from the spawn to its exit.
    long peakRssKiB = 0;  ///< Peak resident memory, KiB.
};

/// Runs `argv` (argv[0] a path) with its standard output going to /dev/null, and its error too unless
/// `keepErrors`; `mark` empty: no mark is looked for.
inline ChildRun runChild(const std::vector<std::string>& argv, const std::string& mark = {}, bool keepErrors = true) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    // Kept above 3 and closed on exec, so only the child's descriptor 3 (the dup below) stays open in it.
    const int readEnd = fcntl(fds[0], F_DUPFD_CLOEXEC, 10), writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    close(fds[0]);
    close(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!keepErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    using Clock = std::chrono::steady_clock;
    const auto since = [start = Clock::now()] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(writeEnd);
    if (spawned != 0) {
        close(readEnd);
        return run;
    }
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (run.markMs >= 0 || mark.empty()) continue;
        // Only the tail that could still complete the mark is kept between reads.
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(mark) != std::string::npos)
            run.markMs = since();
        else if (seen.size() > mark.size())
            seen.erase(0, seen.size() - mark.size());
    }
    close(readEnd);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.exitMs = since();
    run.peakRssKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// The value below which `share` of the samples lie (0.5: the median), by nearest rank.
inline double percentile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

}  // namespace bench_support
