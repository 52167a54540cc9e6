// LevelManager: cell registry, end-of-level screens and scene changes.
#include "level/level_manager.h"

#include "board/wall.h"
#include "host/core/world.h"
#include "host/render/material.h"
#include "level/ui_manager.h"

namespace game {

void LevelManager::declare(host::Fields<LevelManager>& f) {
    f.field("UI", &LevelManager::UI)
        .field("FriendlyMaterial", &LevelManager::FriendlyMaterial)
        .field("EnemyMaterial", &LevelManager::EnemyMaterial)
        .field("Test", &LevelManager::Test, host::optional)
        .field("Ghost", &LevelManager::Ghost)
        .field("EnemyGhost", &LevelManager::EnemyGhost)
        .field("ConfettiParticles", &LevelManager::ConfettiParticles)
        .field("Wall", &LevelManager::Wall)
        .field("CellHolder", &LevelManager::CellHolder)
        .method("StartLevel", &LevelManager::StartLevel)
        .method("RestartCurrentScene", &LevelManager::RestartCurrentScene)
        .method("StartNextScene", &LevelManager::StartNextScene);
}

void LevelManager::onCreate() {
    // Child order, not position, defines the board index.
    const host::Entity& holder = *CellHolder;
    for (std::size_t i = 0; i < holder.childCount(); ++i) CellTransfoms.push_back(holder.child(i));
}

void LevelManager::onFirstFrame() { UI->ShowStartScreen(); }

void LevelManager::StartLevel() {
    LevelStarted = true;
    UI->HideAllMenus();
}

void LevelManager::onFrame() {
    // Asserted on every frame for the rest of the scene, so a screen hidden by anything else comes back.
    if (!LevelEnded) return;
    if (LevelCompleted) {
        UI->ShowWinScreen();
        ConfettiParticles->setActive(true);
    }
    if (LevelFailed) UI->ShowLoseScreen();
}

void LevelManager::RestartCurrentScene() { world().loadScene(world().activeSceneIndex()); }

void LevelManager::StartNextScene() {
    int next = world().activeSceneIndex() + 1;
    world().loadScene(next >= world().sceneCount() ? 0 : next);
}

}  // namespace game
