// Whole levels played headless by the bot, each through the program's own headless loop (the frame loop, the
// bot on the joystick, the level session that ends the level and sums it up), seeds 1 to 5 per level of the
// shipped build. Prints, per level, game seconds per wall-clock second (goal: at least 300, i.e. 300 times real
// time), with the mean game seconds, frames and peak live stickmen of the runs. The wall clock counts from the
// level's load to its end, loading included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>

#include "autoplay/bot.h"
#include "autoplay/level_session.h"
#include "game_components.h"
#include "host/app/app.h"
#include "host/content/content.h"
#include "host/core/world.h"

namespace {

constexpr int kSeeds = 5;

struct Totals {
    double gameSeconds = 0, wallMs = 0, frames = 0, peakLive = 0;
    int runs = 0, won = 0;
    std::string scene;
};
std::map<int, Totals> totals;
int levelCount = 0;

/// Plays `level` with `seed` to its end; the session's summary line gives the figures.
void playLevel(int level, std::uint64_t seed) {
    host::app::Options options;
    options.headless = true;
    options.seed = seed;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        game::autoplay::SessionPlan plan;
        plan.levels = {level};
        plan.seed = seed;
        game::autoplay::LevelSession session(plan, out);
        game::autoplay::Bot bot(1);
        host::World world(seed);
        host::app::ScriptedInput input({}, {540, 960});
        input.setSource(&bot);
        world.setFrameDriver(&input);
        world.setSceneSource(host::content::makeBuildSource(WALLCLASH_CONTENT_DIR));
        levelCount = world.sceneCount();
        if (world.loadScene(level)) host::app::runHeadless(world, options, &session);
        world.setFrameDriver(nullptr);
    }
    std::fclose(out);
    const std::string line(text, size);
    std::free(text);
    std::map<std::string, std::string> f;
    static const std::regex field(R"((\w+)=(\S+))");
    for (std::sregex_iterator it(line.begin(), line.end(), field), stop; it != stop; ++it) f[(*it)[1]] = (*it)[2];
    Totals& t = totals[level];
    t.scene = f["scene"];
    t.gameSeconds += std::atof(f["game_s"].c_str());
    t.wallMs += std::atof(f["wall_ms"].c_str());
    t.frames += std::atof(f["frames"].c_str());
    t.peakLive += std::atof(f["peak_live"].c_str());
    t.won += f["outcome"] == "won";
    ++t.runs;
}

void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    for (auto _ : state) playLevel(level, seed++);
    const Totals& t = totals[level];
    state.counters["game_s_per_s"] = t.wallMs > 0 ? t.gameSeconds / (t.wallMs / 1000) : 0;
}
BENCHMARK(BM_Level)->DenseRange(0, 5)->Iterations(kSeeds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    game::registerAllComponents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nwhole levels with the bot (skill 1), seeds 1 to %d, headless at 60 fps; goal >= 300 x real time\n",
                kSeeds);
    std::printf(
        "| level | scene | won | mean game s | mean frames | mean peak live | wall ms per level | game s per wall s "
        "|\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto& [level, t] : totals) {
        if (t.runs == 0) continue;
        std::printf("| %d | %s | %d/%d | %.1f | %.0f | %.0f | %.0f | %.0f |\n", level, t.scene.c_str(), t.won, t.runs,
                    t.gameSeconds / t.runs, t.frames / t.runs, t.peakLive / t.runs, t.wallMs / t.runs,
                    t.wallMs > 0 ? t.gameSeconds / (t.wallMs / 1000) : 0);
    }
    benchmark::Shutdown();
    return 0;
}
