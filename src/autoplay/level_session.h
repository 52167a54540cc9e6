// LevelSession: whole levels played headless (`--autoplay --level N`, `--levels all`, `--repeat MINUTES`). It
// opens each level of its list in turn with the game's generator reseeded (round r of the list uses seed + r, so
// a level plays as it does alone with that seed), lets the bot press play and play, and when the level ends (a
// turret falls) or runs past its game-time limit prints one summary line and opens the next. The exit code is 1
// when any level timed out.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/app/run_hooks.h"
#include "host/core/ref.h"

namespace game {
class LevelManager;
class ShapeSpawner;
class StickmanSpawner;
class TargetManager;
class Wall;
}  // namespace game

namespace game::autoplay {

/// What one level came to; friendly first in every pair.
struct LevelSummary {
    int level = 0;
    std::string scene;
    std::uint64_t seed = 0;
    float skill = 1;
    std::string outcome;  // won, lost, timeout
    double gameSeconds = 0;
    long frames = 0;
    int shapes[2] = {0, 0}, combos[2] = {0, 0}, stickmen[2] = {0, 0};
    int peakLive = 0;
    int turretHp[2] = {0, 0};
    long wallMs = 0;
    long rssKb = 0;
    /// One line of `key=value` fields; pairs are blue/red.
    std::string line() const;
};

/// Resident memory of this process in KiB (VmRSS), 0 where the system does not say.
long residentKb();

struct SessionPlan {
    std::vector<int> levels;  // build indexes, in order
    std::uint64_t seed = 1;
    float skill = 1;
    float timeLimit = 600;     // game seconds per level
    double repeatMinutes = 0;  // 0: the list once
};

class LevelSession : public host::app::HeadlessSession {
public:
    explicit LevelSession(SessionPlan plan, std::FILE* out = stdout);
    /// The levels to play, once the build's are known.
    void setLevels(std::vector<int> levels) { plan_.levels = std::move(levels); }
    /// The first level to open (the program loads it before the first frame).
    int firstLevel() const { return plan_.levels.empty() ? 0 : plan_.levels.front(); }
    bool afterFrame(host::World& world) override;
    /// Sums up a level that `--frames` cut short as "stopped".
    int finish(host::World& world) override;

private:
    /// Reads the level's counters; false when the scene is no level (no LevelManager on its main camera).
    bool observe(host::World& world);
    void end(host::World& world, const char* outcome);
    /// Opens the next level of the list (a new round when the list is done and time is left); false at the end.
    bool next(host::World& world);

    SessionPlan plan_;
    std::FILE* out_;
    std::size_t position_ = 0;
    int round_ = 0;
    bool failed_ = false;
    std::chrono::steady_clock::time_point started_, levelStarted_;
    long startFrame_ = 0;
    LevelSummary current_;
    host::Ref<LevelManager> manager_;
    host::Ref<ShapeSpawner> spawner_;
    host::Ref<StickmanSpawner> stickmen_;
    host::Ref<TargetManager> targets_;
    host::Ref<Wall> wall_;
};

}  // namespace game::autoplay
