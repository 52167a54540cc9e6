// Whole levels played headless by the bot, each through the program's own headless loop (the frame loop, the
// bot on the joystick, the level session that ends the level and sums it up), seeds 1 to 5 per level of the
// build (every scene build.yaml lists). Prints, per level, game seconds per wall-clock second (`x_real_time`, goal:
// at least 300), the time spent inside Bullet's own step and the whole run's time over it (`whole/bullet`, goal: at
// most 1.35: what the game adds to the physics engine's work), with the mean game seconds, frames and peak live
// stickmen of the runs. The wall clock counts from the level's load to its end, loading included. One build source
// serves every run, as one game process keeps it: a level's later runs parse nothing again, as a restart does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "autoplay/bot.h"
#include "autoplay/level_session.h"
#include "game_components.h"
#include "host/app/app.h"
#include "host/content/content.h"
#include "host/core/world.h"
#include "host/physics/physics_world.h"

namespace {

constexpr int kSeeds = 5;

/// Hands each run's world the program's one build source.
class SharedSource : public host::SceneSource {
public:
    explicit SharedSource(host::SceneSource& source) : source_(source) {}
    int sceneCount() const override { return source_.sceneCount(); }
    bool build(int index, host::Scene& scene) override { return source_.build(index, scene); }

private:
    host::SceneSource& source_;
};
std::unique_ptr<host::SceneSource> buildSource;

struct Totals {
    double gameSeconds = 0, wallMs = 0, bulletMs = 0, frames = 0, peakLive = 0;
    int runs = 0, won = 0;
    std::string scene;
};
std::map<int, Totals> totals;

/// Plays `level` with `seed` to its end; the session's summary line gives the figures.
void playLevel(int level, std::uint64_t seed) {
    host::app::Options options;
    options.headless = true;
    options.seed = seed;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    const auto bulletBefore = host::PhysicsWorld::bulletStepTime();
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
        world.setSceneSource(std::make_unique<SharedSource>(*buildSource));
        if (world.loadScene(level)) host::app::runHeadless(world, options, &session);
        world.setFrameDriver(nullptr);
    }
    const double bulletMs =
        std::chrono::duration<double, std::milli>(host::PhysicsWorld::bulletStepTime() - bulletBefore).count();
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
    t.bulletMs += bulletMs;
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
    state.counters["x_real_time"] = t.wallMs > 0 ? t.gameSeconds / (t.wallMs / 1000) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    game::registerAllComponents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    buildSource = host::content::makeBuildSource(WALLCLASH_CONTENT_DIR);
    const int levels = buildSource->sceneCount();
    if (levels <= 0) {
        std::fprintf(stderr, "autoplay_bench: the build lists no scenes\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_Level", BM_Level)
        ->DenseRange(0, levels - 1)
        ->Iterations(kSeeds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "\nwhole levels with the bot (skill 1), seeds 1 to %d, headless at 60 fps; goals: x_real_time >= 300, "
        "whole/bullet <= 1.35\n",
        kSeeds);
    std::printf(
        "| level | scene | won | mean game s | mean frames | mean peak live | wall ms per level | bullet ms per level "
        "| whole/bullet | x_real_time |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [level, t] : totals) {
        if (t.runs == 0) continue;
        std::printf("| %d | %s | %d/%d | %.1f | %.0f | %.0f | %.0f | %.0f | %.2f | %.0f |\n", level, t.scene.c_str(),
                    t.won, t.runs, t.gameSeconds / t.runs, t.frames / t.runs, t.peakLive / t.runs, t.wallMs / t.runs,
                    t.bulletMs / t.runs, t.bulletMs > 0 ? t.wallMs / t.bulletMs : 0,
                    t.wallMs > 0 ? t.gameSeconds / (t.wallMs / 1000) : 0);
    }
    benchmark::Shutdown();
    return 0;
}
