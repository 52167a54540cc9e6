// Start-up time, as a player starts the game: from spawning the process to the end of its first frame of level 1
// (build scene 0), which the game marks in its trace (`--trace /dev/fd/3`, `first_frame`, written out at once).
// - headless: `wallclash --headless --scene 0 --frames 1` (goal: under 25 ms), beside a minimal program that
//   only parses the same YAML files with yaml-cpp, and an empty process (the cost of spawning at all);
// - in a window (run under xvfb-run -a): to the first presented frame (goal: under 150 ms), beside a minimal
//   program that opens an SDL window with an OpenGL 3.3 context and presents one cleared frame.
// Every program runs --runs times (default 20) after one warm-up run, all interleaved (in a new order each round)
// so the machine's load falls on each alike. Prints the median and 90th percentile to the first frame, the median to
// exit, and the ratio of the game's median to its minimal program's. `--before PROGRAM` adds the rows of another build
// of the game (an older commit's), interleaved with the rest, for a before and after in one run.
//   xvfb-run -a build/bench/startup/startup_bench [--runs N] [--before PROGRAM]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"

namespace {

struct Program {
    Program(std::string name, std::vector<std::string> argv, double goalMs = 0, int baseline = -1)
        : name(std::move(name)), argv(std::move(argv)), goalMs(goalMs), baseline(baseline) {}
    std::string name;
    std::vector<std::string> argv;
    double goalMs;  ///< 0: none
    int baseline;   ///< the row whose median the ratio divides by; -1: no ratio
    std::vector<double> markMs, exitMs;
    int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--before" && i + 1 < argc)
            before = argv[++i];
        else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--before PROGRAM]\n");
            return 2;
        }
    }
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("wallclash-startup-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string settings = (scratch / "settings.txt").string();
    const std::string trace = "/dev/fd/3";
    const std::string game = WALLCLASH_PROGRAM;

    auto headless = [&](const std::string& program) {
        return std::vector<std::string>{program, "--headless", "--scene", "0",       "--frames",
                                        "1",     "--settings", settings,  "--trace", trace};
    };
    auto inWindow = [&](const std::string& program) {
        return std::vector<std::string>{program,   "--scene",    "0",      "--frames", "1",  "--window",
                                        "540x960", "--settings", settings, "--trace",  trace};
    };
    std::vector<Program> programs = {
        {"empty process", {STARTUP_MINIMAL_EMPTY}},
        {"yaml-cpp, the level's files", {STARTUP_MINIMAL_YAML, WALLCLASH_CONTENT_DIR, "scenes/level-1"}},
        {"wallclash --headless", headless(game), 25, 1},
    };
    if (!before.empty()) programs.emplace_back("  before: --headless", headless(before), 25, 1);
    const char* display = std::getenv("DISPLAY");
    const bool windowed = display && *display;
    if (windowed) {
        const int minimal = static_cast<int>(programs.size());
        programs.emplace_back("SDL + GL 3.3, one frame", std::vector<std::string>{STARTUP_MINIMAL_WINDOW});
        programs.emplace_back("wallclash in a window", inWindow(game), 150, minimal);
        if (!before.empty()) programs.emplace_back("  before: in a window", inWindow(before), 150, minimal);
    }

    const std::string mark = "\"event\":\"first_frame\"";
    // Each round runs the programs in a new order: a program that always ran right after another would inherit
    // what that one left warm or busy (the driver's caches, the X server).
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffle(24);
    for (int round = 0; round <= runs; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t index : order) {
            Program& p = programs[index];
            const bench_support::ChildRun run = bench_support::runChild(p.argv, mark);
            if (round == 0) continue;  // the warm-up: files into the page cache
            if (run.exitCode != 0 || run.markMs < 0) {
                ++p.failures;
                continue;
            }
            p.markMs.push_back(run.markMs);
            p.exitMs.push_back(run.exitMs);
        }
    }
    fs::remove_all(scratch);

    std::printf("\nstart-up to the first frame of level 1, %d runs each: milliseconds\n", runs);
    std::printf("%-30s %8s %8s %8s %8s %8s\n", "program", "median", "p90", "exit", "goal", "ratio");
    int failed = 0;
    for (const Program& p : programs) {
        const double median = bench_support::percentile(p.markMs, 0.5);
        char goal[16] = "", ratio[16] = "";
        if (p.goalMs > 0) std::snprintf(goal, sizeof goal, "< %.0f", p.goalMs);
        if (p.baseline >= 0 && !programs[p.baseline].markMs.empty())
            std::snprintf(ratio, sizeof ratio, "%.2f",
                          median / bench_support::percentile(programs[p.baseline].markMs, 0.5));
        std::printf("%-30s %8.1f %8.1f %8.1f %8s %8s", p.name.c_str(), median, bench_support::percentile(p.markMs, 0.9),
                    bench_support::percentile(p.exitMs, 0.5), goal, ratio);
        if (p.failures) std::printf("   %d runs failed (no first frame, or a non-zero exit)", p.failures);
        std::printf("\n");
        failed += p.failures;
    }
    if (!windowed) std::printf("(no display: the windowed rows need one; run under xvfb-run -a)\n");
    std::printf("ratio: the game's median over its minimal program's (yaml-cpp headless, SDL + GL in a window)\n");
    return failed ? 1 : 0;
}
