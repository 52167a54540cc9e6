// Test support: runs the real `wallclash` program with arguments and waits for it; its standard output and
// error go to files beside the test's other outputs, so a failing test can show them.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs `argv[0]` (a path) with the rest of argv, in this process's environment plus `env` ("NAME=value");
/// `scratch` is a path prefix for the captured output files.
inline ProgramRun runCommand(std::vector<std::string> full, const std::string& scratch,
                             std::vector<std::string> env = {}) {
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    // A variable given in `env` replaces the inherited one (a shell in between would take the last of two).
    auto overridden = [&](const char* inherited) {
        for (const std::string& e : env)
            if (std::strncmp(inherited, e.c_str(), e.find('=') + 1) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envp.push_back(*e);
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = scratch + ".out", errPath = scratch + ".err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = readWholeFile(outPath);
    run.err = readWholeFile(errPath);
    return run;
}

#ifdef WALLCLASH_PROGRAM
/// Without a --settings of the test's own, the run gets a fresh settings file beside `scratch` rather than the
/// user's.
inline std::vector<std::string> programCommand(std::vector<std::string> prefix, const std::vector<std::string>& args,
                                               const std::string& scratch) {
    prefix.insert(prefix.end(), args.begin(), args.end());
    if (std::find(args.begin(), args.end(), "--settings") == args.end()) {
        const std::string settings = scratch + ".settings";
        std::remove(settings.c_str());
        prefix.insert(prefix.end(), {"--settings", settings});
    }
    return prefix;
}

/// The program a run takes: wallclash, or on a fixture build (`--content` under tests/fixtures)
/// wallclash_fixtures, which knows the fixtures' own components too.
inline std::string programFor(const std::vector<std::string>& args) {
#if defined(WALLCLASH_FIXTURES_PROGRAM) && defined(WALLCLASH_FIXTURES_DIR)
    const auto content = std::find(args.begin(), args.end(), "--content");
    if (content != args.end() && content + 1 != args.end() && content[1].rfind(WALLCLASH_FIXTURES_DIR, 0) == 0)
        return WALLCLASH_FIXTURES_PROGRAM;
#endif
    (void)args;
    return WALLCLASH_PROGRAM;
}

/// Runs the wallclash program of this build with `args`.
inline ProgramRun runProgram(const std::vector<std::string>& args, const std::string& scratch) {
    return runCommand(programCommand({programFor(args)}, args, scratch), scratch);
}

/// Runs the program in a window on a virtual X server (xvfb-run); exit code -1 when there is no xvfb-run.
/// Leak checks are off in there: the GL driver keeps allocations past exit that cannot be suppressed by name.
/// The X cookie goes to a file beside `scratch`: without one, xvfb-run makes a temporary folder of its own whose
/// removal at exit now and then fails on a busy machine, and it then exits 5 whatever the program returned.
inline ProgramRun runProgramInWindow(const std::vector<std::string>& args, const std::string& scratch) {
    const std::string xvfbRun = "/usr/bin/xvfb-run";
    if (access(xvfbRun.c_str(), X_OK) != 0) return {};
    const std::string cookie = scratch + ".Xauthority";
    std::remove(cookie.c_str());
    return runCommand(programCommand({xvfbRun, "-a", "-f", cookie, programFor(args)}, args, scratch), scratch,
                      {"ASAN_OPTIONS=detect_leaks=0"});
}
#endif

}  // namespace testing_support
