// LevelSession: playing levels to their end and summing each up in one line; see level_session.h.
#include "autoplay/level_session.h"

#include <algorithm>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();  // the sanitizer runtime's, which ships no header for it with gcc
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "board/wall.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "level/level_manager.h"
#include "shapes/shape_spawner.h"
#include "stickmen/stickman_spawner.h"
#include "stickmen/target_manager.h"
#include "turrets/turret.h"

namespace game::autoplay {

std::string LevelSummary::line() const {
    char text[512];
    // A line longer than 511 characters is cut at the end rather than overrunning the buffer. The
    // seed is cast because the type behind std::uint64_t differs between platforms while %llu
    // wants exactly unsigned long long.
    std::snprintf(text, sizeof text,
                  "level=%d scene=%s seed=%llu skill=%g outcome=%s game_s=%.2f frames=%ld shapes=%d/%d combos=%d/%d "
                  "stickmen=%d/%d peak_live=%d turret_hp=%d/%d wall_ms=%ld rss_kb=%ld",
                  level, scene.c_str(), static_cast<unsigned long long>(seed), static_cast<double>(skill),
                  outcome.c_str(), gameSeconds, frames, shapes[0], shapes[1], combos[0], combos[1], stickmen[0],
                  stickmen[1], peakLive, turretHp[0], turretHp[1], wallMs, rssKb);
    return text;
}

long residentKb() {
    // What the allocator keeps free (the sanitizer's quarantine included) goes back first, so the figure follows
    // the memory in use.
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    // The argument is the slack to leave at the top of the heap; 0 hands back as much as possible.
    malloc_trim(0);
#endif
    std::ifstream status("/proc/self/status");
    std::string word;
    // The file is read word by word, so the number is simply the word after its label: "VmRSS:
    // 20480 kB" gives 20480. If the file cannot be opened the loop body never runs and the result
    // is 0.
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// Both clocks start together, but next() restarts only levelStarted_; started_ spans the whole
// session and is what repeatMinutes is measured against.
LevelSession::LevelSession(SessionPlan plan, std::FILE* out) : plan_(std::move(plan)), out_(out) {
    started_ = levelStarted_ = std::chrono::steady_clock::now();
}

bool LevelSession::observe(host::World& world) {
    // The components are looked up once per level: next() clears manager_, which makes the first
    // frame of the new scene fetch them all again. Only the LevelManager is required; a counter
    // whose component is missing stays at 0.
    if (!manager_) {
        host::Ref<host::Entity> camera = world.scene().mainCamera();
        if (!camera || !(manager_ = camera->getComponent<LevelManager>())) return false;
        spawner_ = camera->getComponent<ShapeSpawner>();
        stickmen_ = camera->getComponent<StickmanSpawner>();
        targets_ = camera->getComponent<TargetManager>();
        wall_ = manager_->Wall ? manager_->Wall->getComponent<Wall>() : host::Ref<Wall>();
    }
    for (int i = 0; i < 2; ++i) {
        const bool friendly = i == 0;
        if (const ShapeSpawner* s = spawner_.get()) {
            current_.shapes[i] = s->launches(friendly);
            // A fallen turret has removed itself.
            const Turret* t = (friendly ? s->FriendlyTurret : s->EnemyTurret).get();
            // A turret that is gone or has negative HP counts as 0.
            current_.turretHp[i] = t ? std::max(0, static_cast<int>(t->HP)) : 0;
        }
        if (const Wall* w = wall_.get()) current_.combos[i] = w->combosPaid(friendly);
        if (const StickmanSpawner* s = stickmen_.get()) current_.stickmen[i] = s->spawnedCount(friendly);
    }
    // The other counters are overwritten with the latest totals, but this one keeps the highest
    // sum seen: after a peak of 10, a frame with 5 friendly and 7 enemy targets raises it to 12.
    if (const TargetManager* t = targets_.get())
        current_.peakLive =
            std::max(current_.peakLive, static_cast<int>(t->FriendlyTargets.size() + t->EnemyTargets.size()));
    return true;
}

bool LevelSession::afterFrame(host::World& world) {
    if (plan_.levels.empty()) return false;
    if (!observe(world)) {
        host::logError("autoplay: scene " + std::to_string(world.activeSceneIndex()) + " ('" + world.scene().name() +
                       "') has no LevelManager on its main camera, so it is no level to play");
        failed_ = true;
        return false;
    }
    const LevelManager& level = *manager_;
    // The end of the level is tested before the time limit, so a level decided on the very frame
    // that reaches the limit still counts as won or lost.
    if (level.LevelEnded) {
        end(world, level.LevelCompleted ? "won" : "lost");
        return next(world);
    }
    if (world.time().time >= plan_.timeLimit) {
        end(world, "timeout");
        // A timeout only marks the session as failed; the remaining levels are still played, and
        // finish() reports the failure.
        failed_ = true;
        return next(world);
    }
    return true;
}

// Must run before next(), which overwrites the position, round, start frame and start time this
// summary is built from.
void LevelSession::end(host::World& world, const char* outcome) {
    current_.level = plan_.levels[position_];
    current_.scene = world.scene().name();
    current_.seed = plan_.seed + static_cast<std::uint64_t>(round_);
    current_.skill = plan_.skill;
    current_.outcome = outcome;
    current_.gameSeconds = world.time().time;
    current_.frames = world.time().frameCount - startFrame_;
    current_.wallMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - levelStarted_)
            .count());
    // Measured after wallMs, so the time spent trimming the allocator is not charged to the level.
    current_.rssKb = residentKb();
    std::fprintf(out_, "%s\n", current_.line().c_str());
    std::fflush(out_);
}

bool LevelSession::next(host::World& world) {
    // The clock is looked at only when the list is done, so a round is never cut short by it. With
    // repeatMinutes 0 the test holds at once and the list is played a single time.
    if (++position_ == plan_.levels.size()) {
        const double minutes =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count() / 60.0;
        if (minutes >= plan_.repeatMinutes) return false;
        ++round_;
        position_ = 0;
    }
    // Each level starts from its own seed, so it plays as it does alone with `--level N --seed S`.
    world.random().reseed(plan_.seed + static_cast<std::uint64_t>(round_));
    levelStarted_ = std::chrono::steady_clock::now();
    current_ = LevelSummary{};
    // Cleared before the load, so that if the load fails finish() finds no manager and prints no
    // summary for a level that never opened.
    manager_ = nullptr;
    if (!world.loadScene(plan_.levels[position_])) return false;
    startFrame_ = world.time().frameCount;
    return true;
}

int LevelSession::finish(host::World& world) {
    // After the last level position_ equals the list's size, and before a level's first observed
    // frame manager_ is null; in both cases there is nothing left to sum up.
    if (position_ < plan_.levels.size() && manager_) end(world, "stopped");
    return failed_ ? 1 : 0;
}

}  // namespace game::autoplay
