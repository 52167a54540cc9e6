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
    host::Settings& settings = world().settings();
    settings.setInt(kLevelNumberKey, settings.getInt(kLevelNumberKey, 0) + 1);
}

void UiManager::ShowLoseScreen() {
    HideAllMenus();
    LoseScreen->setActive(true);
}

void UiManager::UpdateLevelCounter() {
    host::Settings& settings = world().settings();
    if (settings.getInt(kLevelNumberKey, 0) == 0) settings.setInt(kLevelNumberKey, 1);
    LevelCounter->setText("LEVEL " + std::to_string(settings.getInt(kLevelNumberKey, 0)));
}

}  // namespace game
