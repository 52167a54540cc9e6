// UiManager: one screen at a time and the persisted level number.
#include "level/ui_manager.h"

#include "host/core/world.h"
#include "host/ui/ui_text.h"

namespace game {

void UiManager::declare(host::Fields<UiManager>& f) {
    f.field("WinScreen", &UiManager::WinScreen)
        .field("LoseScreen", &UiManager::LoseScreen)
        .field("StartScreen", &UiManager::StartScreen)
        .field("EnemyCounterText", &UiManager::EnemyCounterText)
        .field("EnemyCounter", &UiManager::EnemyCounter, host::optional)
        .field("LevelCounter", &UiManager::LevelCounter);
}

void UiManager::onCreate() { HideAllMenus(); }

// The label must show the stored number, which is only known once the scene has loaded.
void UiManager::onFirstFrame() { UpdateLevelCounter(); }

void UiManager::HideAllMenus() {
    WinScreen->setActive(false);
    LoseScreen->setActive(false);
    StartScreen->setActive(false);
}

void UiManager::ShowStartScreen() {
    HideAllMenus();
    StartScreen->setActive(true);
}

void UiManager::ShowWinScreen() {
    HideAllMenus();
    WinScreen->setActive(true);
    // Shown on every frame after a win, counted once per scene.
    if (levelNumberRaised) return;
    levelNumberRaised = true;
    world().settings().setInt(kLevelNumberKey, StoredLevelNumber() + 1);
}

void UiManager::ShowLoseScreen() {
    HideAllMenus();
    LoseScreen->setActive(true);
}

int UiManager::StoredLevelNumber() {
    host::Settings& settings = world().settings();
    int stored = settings.getInt(kLevelNumberKey, 0);
    if (stored >= 1) return stored;
    // Levels count from 1; a smaller number (an edited or damaged file) is read as 1 and stored so.
    if (settings.hasKey(kLevelNumberKey))
        host::logError(std::string("settings: ") + kLevelNumberKey + " " + std::to_string(stored) +
                       " is below 1; using 1");
    settings.setInt(kLevelNumberKey, 1);
    return 1;
}

void UiManager::UpdateLevelCounter() { LevelCounter->setText("LEVEL " + std::to_string(StoredLevelNumber())); }

}  // namespace game
