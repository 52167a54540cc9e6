// LevelManager: cell registry, end-of-level screens and scene changes.
#include "level/level_manager.h"

#include <algorithm>

#include "host/core/input.h"
#include "host/core/settings.h"
#include "host/core/world.h"
#include "host/render/material.h"
#include "level/trace_events.h"
#include "level/ui_manager.h"

namespace game {

void LevelManager::declare(host::Fields<LevelManager>& f) {
    HOST_FIELD(f, UI);
    HOST_FIELD(f, FriendlyMaterial);
    HOST_FIELD(f, EnemyMaterial);
    HOST_FIELD(f, Test, host::optional);
    HOST_FIELD(f, Ghost);
    HOST_FIELD(f, EnemyGhost);
    HOST_FIELD(f, ConfettiParticles);
    HOST_FIELD(f, Wall);
    HOST_FIELD(f, CellHolder);
    HOST_FIELD(f, Versus);
    HOST_FIELD(f, CampaignScenes, host::atLeast(0));
    HOST_FIELD(f, ResultScreenDelay, host::atLeast(0));
    HOST_FIELD(f, StarHealth, host::between(0, 1));
    HOST_FIELD(f, StarTime, host::atLeast(0));
    f.method("StartLevel", &LevelManager::StartLevel)
        .method("RestartCurrentScene", &LevelManager::RestartCurrentScene)
        .method("StartNextScene", &LevelManager::StartNextScene)
        .method("StartVersus", &LevelManager::StartVersus)
        .method("StartSoloGame", &LevelManager::StartSoloGame);
}

int LevelManager::campaignScenes() const {
    const int count = world().sceneCount();
    return CampaignScenes > 0 && CampaignScenes < count ? CampaignScenes : count;
}

void LevelManager::onCreate() {
    // Child order, not position, defines the board index.
    const host::Entity& holder = *CellHolder;
    for (std::size_t i = 0; i < holder.childCount(); ++i) CellTransfoms.push_back(holder.child(i));
}

void LevelManager::onFirstFrame() { UI->ShowStartScreen(); }

void LevelManager::StartLevel() {
    if (startedAt < 0) startedAt = world().time().time;
    LevelStarted = true;
    traceFlags();
    UI->HideAllMenus();
}

void LevelManager::traceFlags() {
    // The flags are plain fields that turrets set too, so each change is traced when it is first seen.
    const struct {
        const char* name;
        bool now;
        bool& seen;
    } flags[] = {{"LevelStarted", LevelStarted, seenStarted},
                 {"LevelFailed", LevelFailed, seenFailed},
                 {"LevelCompleted", LevelCompleted, seenCompleted},
                 {"LevelEnded", LevelEnded, seenEnded}};
    for (const auto& flag : flags) {
        if (flag.now == flag.seen) continue;
        flag.seen = flag.now;
        if (host::Trace& t = world().trace(); t.enabled())
            t.event<events::level>().field("flag", flag.name).field("set", flag.now);
    }
}

float LevelManager::PlayTime() const {
    if (startedAt < 0) return 0;
    return static_cast<float>((endedAt >= 0 ? endedAt : world().time().time) - startedAt);
}

bool LevelManager::ResultDue() {
    if (resultDue) return true;
    const host::InputState& in = input();
    const bool skipped = in.pointerPressed || in.keyPressed(host::Key::Enter) || in.keyPressed(host::Key::Space);
    resultDue = skipped || world().time().time - endedAt >= ResultScreenDelay;
    if (resultDue)
        if (host::Trace& t = world().trace(); t.enabled())
            t.event<events::result_due>().field("skipped",
                                                skipped && world().time().time - endedAt < ResultScreenDelay);
    return resultDue;
}

void LevelManager::RateWin() {
    // A versus level has two players and no stars: its screens count each side's wins instead.
    if (rated || Versus) return;
    rated = true;
    const float health = std::clamp(PlayerTurretHealth, 0.f, 1.f);
    const float seconds = PlayTime();
    const int stars = UI->ShowRating(health, StarHealth, seconds, StarTime);
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::stars>().field("stars", stars).field("health", health).field("seconds", seconds);
}

void LevelManager::onFrame() {
    traceFlags();
    if (!LevelEnded) return;
    if (endedAt < 0) endedAt = world().time().time;
    // The cheer starts with the fall; the result screen follows after a moment the player may skip.
    if (LevelCompleted) ConfettiParticles->setActive(true);
    if (!ResultDue()) return;
    // Asserted on every frame for the rest of the scene, so a screen hidden by anything else comes back.
    if (LevelCompleted) {
        RateWin();
        UI->ShowWinScreen();
    }
    if (LevelFailed) UI->ShowLoseScreen();
}

void LevelManager::RestartCurrentScene() { world().loadScene(world().activeSceneIndex()); }

void LevelManager::StartNextScene() {
    // The campaign wraps to its first level, the arenas after it to the first arena.
    const int count = world().sceneCount(), campaign = campaignScenes(), here = world().activeSceneIndex();
    const bool arena = here >= campaign;
    const int first = arena ? campaign : 0, end = arena ? count : campaign;
    const int next = here + 1;
    world().loadScene(next >= end ? first : next);
}

void LevelManager::StartVersus() {
    if (const int campaign = campaignScenes(); campaign < world().sceneCount()) world().loadScene(campaign);
}

void LevelManager::StartSoloGame() { world().loadScene(resumeSceneIndex(world().settings(), campaignScenes())); }

}  // namespace game
