// Peak resident memory (the kernel's ru_maxrss of each run, a process of its own): a whole level played
// headless, and the 1,000-stickman crowd of stickmen_crowd_bench through the game's components beside the same
// crowd written directly against Bullet. Goal: under 150 MiB for the level and the game's crowd. The floors
// (the program's first frame, the crowd benchmark running nothing) show what loading the program costs alone.
//   build/bench/memory/memory_bench
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

struct Row {
    std::string name;
    std::vector<std::string> argv;
    double goalMiB;  ///< 0: none
    int baseline;    ///< the row the ratio divides by; -1: none
};

std::string joined(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
    return line;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("wallclash-memory-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string settings = (scratch / "settings.txt").string();
    const std::string game = WALLCLASH_PROGRAM, crowd = STICKMEN_CROWD_BENCH, root = WALLCLASH_SOURCE_DIR;

    // Whole levels played to their end by the bot: the first, and every level of the build in turn in one process.
    auto withSettings = [&](std::vector<std::string> args) {
        args.insert(args.begin(), game);
        args.insert(args.end(), {"--settings", settings});
        return args;
    };
    const std::vector<std::string> level = withSettings({"--headless", "--autoplay", "--level", "0"});
    const std::vector<std::string> allLevels = withSettings({"--headless", "--autoplay", "--levels", "all"});
    const std::vector<Row> rows = {
        {"wallclash, first frame", withSettings({"--headless", "--scene", "0", "--frames", "1"}), 0, -1},
        {"wallclash, a whole level", level, 150, -1},
        {"wallclash, every level in turn", allLevels, 150, -1},
        {"crowd benchmark, nothing run", {crowd, "--benchmark_list_tests=true"}, 0, -1},
        {"crowd of 1,000, raw Bullet", {crowd, "--benchmark_filter=BM_Raw/1000/"}, 0, -1},
        {"crowd of 1,000, game", {crowd, "--benchmark_filter=BM_Game/1000/"}, 150, 4},
    };

    std::vector<double> peakMiB;
    int failed = 0;
    for (const Row& row : rows) {
        const bench_support::ChildRun run = bench_support::runChild(row.argv, {}, false);
        if (run.exitCode != 0) {
            std::fprintf(stderr, "memory_bench: exit code %d from %s\n", run.exitCode, joined(row.argv).c_str());
            ++failed;
        }
        peakMiB.push_back(static_cast<double>(run.peakRssKiB) / 1024.0);
    }
    fs::remove_all(scratch);

    std::printf("\npeak resident memory (ru_maxrss), MiB\n");
    std::printf("%-30s %9s %8s %8s\n", "run", "peak", "goal", "ratio");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char goal[16] = "", ratio[16] = "";
        if (rows[i].goalMiB > 0) std::snprintf(goal, sizeof goal, "< %.0f", rows[i].goalMiB);
        if (rows[i].baseline >= 0)
            std::snprintf(ratio, sizeof ratio, "%.2f",
                          peakMiB[i] / peakMiB[static_cast<std::size_t>(rows[i].baseline)]);
        std::printf("%-30s %9.1f %8s %8s\n", rows[i].name.c_str(), peakMiB[i], goal, ratio);
    }
    std::printf("ratio: the game's crowd over the raw Bullet crowd\n\ncommands:\n");
    for (const Row& row : rows) std::printf("  %s\n", joined(row.argv).c_str());
    return failed ? 1 : 0;
}
