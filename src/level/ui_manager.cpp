// UiManager: one screen at a time and the persisted level number.
#include "level/ui_manager.h"

#include "host/core/world.h"
#include "host/ui/ui_text.h"

namespace game {

void UiManager::declare(host::Fields<UiManager>& f) {
    HOST_FIELD(f, WinScreen);
    HOST_FIELD(f, LoseScreen);
    HOST_FIELD(f, StartScreen);
    HOST_FIELD(f, EnemyCounterText);
    HOST_FIELD(f, EnemyCounter, host::optional);
    HOST_FIELD(f, LevelCounter);
}

void UiManager::setScreen(host::Entity& screen, bool shown) {
    // Only real changes are traced: the win and lose screens are asserted on every frame.
    if (host::Trace& t = world().trace(); t.enabled() && screen.activeSelf() != shown)
        t.event("screen").field("name", screen.name()).field("shown", shown);
    screen.setActive(shown);
}

void UiManager::onCreate() { HideAllMenus(); }

// The label must show the stored number, which is only known once the scene has loaded.
void UiManager::onFirstFrame() { UpdateLevelCounter(); }

void UiManager::HideAllMenus() {
    setScreen(*WinScreen, false);
    setScreen(*LoseScreen, false);
    setScreen(*StartScreen, false);
}

void UiManager::ShowStartScreen() {
    HideAllMenus();
    setScreen(*StartScreen, true);
}

void UiManager::ShowWinScreen() {
    HideAllMenus();
    setScreen(*WinScreen, true);
    // Shown on every frame after a win, counted once per scene.
    if (levelNumberRaised) return;
    levelNumberRaised = true;
    host::Settings& settings = world().settings();
    settings.setInt(kLevelNumberKey, settings.getInt(kLevelNumberKey, 0) + 1);
}

void UiManager::ShowLoseScreen() {
    HideAllMenus();
    setScreen(*LoseScreen, true);
}

void UiManager::UpdateLevelCounter() {
    host::Settings& settings = world().settings();
    if (settings.getInt(kLevelNumberKey, 0) == 0) settings.setInt(kLevelNumberKey, 1);
    LevelCounter->setText("LEVEL " + std::to_string(settings.getInt(kLevelNumberKey, 0)));
}

}  // namespace game
