// UiManager: one screen at a time and the persisted level number.
#include "level/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/settings.h"
#include "host/core/world.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/trace_events.h"

namespace game {

int resumeSceneIndex(const host::Settings& settings, int sceneCount) {
    const int stored = settings.getInt(UiManager::kResumeSceneKey, 0);
    return stored >= 0 && stored < sceneCount ? stored : 0;
}

void UiManager::declare(host::Fields<UiManager>& f) {
    HOST_FIELD(f, WinScreen);
    HOST_FIELD(f, LoseScreen);
    HOST_FIELD(f, StartScreen);
    HOST_FIELD(f, EnemyCounterText);
    HOST_FIELD(f, EnemyCounter, host::optional);
    HOST_FIELD(f, LevelCounter);
    HOST_FIELD(f, SettingsScreen, host::optional);
    HOST_FIELD(f, PauseScreen, host::optional);
    HOST_FIELD(f, LevelSelectScreen, host::optional);
    HOST_FIELD(f, StarsText, host::optional);
    HOST_FIELD(f, ResultText, host::optional);
    f.method("ShowSettingsScreen", &UiManager::ShowSettingsScreen)
        .method("CloseSettingsScreen", &UiManager::CloseSettingsScreen)
        .method("ShowLevelSelect", &UiManager::ShowLevelSelect)
        .method("CloseLevelSelect", &UiManager::CloseLevelSelect);
}

void UiManager::traceScreens() {
    // Compared after the whole call: a screen asserted on every frame is hidden and shown again each time, and
    // that is no change.
    host::Entity* screens[] = {WinScreen.get(),      LoseScreen.get(),  StartScreen.get(),
                               SettingsScreen.get(), PauseScreen.get(), LevelSelectScreen.get()};
    for (int i = 0; i < 6; ++i) {
        if (!screens[i] || screens[i]->activeSelf() == screenShown[i]) continue;
        screenShown[i] = screens[i]->activeSelf();
        if (host::Trace& t = world().trace(); t.enabled())
            t.event<events::screen>().field("name", screens[i]->name()).field("shown", screenShown[i]);
    }
}

void UiManager::onCreate() {
    screenShown[0] = WinScreen->activeSelf();
    screenShown[1] = LoseScreen->activeSelf();
    screenShown[2] = StartScreen->activeSelf();
    screenShown[3] = SettingsScreen && SettingsScreen->activeSelf();
    screenShown[4] = PauseScreen && PauseScreen->activeSelf();
    screenShown[5] = LevelSelectScreen && LevelSelectScreen->activeSelf();
    HideAllMenus();
}

void UiManager::onFrame() { traceScreens(); }

void UiManager::ShowSettingsScreen() {
    if (!SettingsScreen) return;
    settingsOpenedFrom = nullptr;
    for (host::Ref<host::Entity>* from : {&StartScreen, &PauseScreen})
        if (*from && (*from)->activeSelf()) {
            settingsOpenedFrom = *from;
            (*from)->setActive(false);
        }
    SettingsScreen->setActive(true);
    // Over the pause screen time is already stopped; the screen's own hold keeps it so if the pause ends first.
    settingsOpen = true;
    world().holdTime(host::TimeHold::Screen, true);
    traceScreens();
}

void UiManager::CloseSettingsScreen() {
    closeSettings();
    // The pause screen comes back only while the game is still paused (a script's resume may have ended it).
    const bool fromPause = settingsOpenedFrom && PauseScreen && settingsOpenedFrom.get() == PauseScreen.get();
    if (settingsOpenedFrom && (!fromPause || world().timeHeld(host::TimeHold::Pause)))
        settingsOpenedFrom->setActive(true);
    settingsOpenedFrom = nullptr;
    traceScreens();
}

void UiManager::closeSettings() {
    if (SettingsScreen) SettingsScreen->setActive(false);
    if (!settingsOpen) return;
    settingsOpen = false;
    world().holdTime(host::TimeHold::Screen, false);
}

// The label must show the stored number, which is only known once the scene has loaded.
void UiManager::onFirstFrame() { UpdateLevelCounter(); }

void UiManager::HideAllMenus() {
    hideAll();
    traceScreens();
}

void UiManager::hideAll() {
    WinScreen->setActive(false);
    LoseScreen->setActive(false);
    StartScreen->setActive(false);
    if (LevelSelectScreen) LevelSelectScreen->setActive(false);
    closeSettings();
}

void UiManager::ShowLevelSelect() {
    if (!LevelSelectScreen) return;
    StartScreen->setActive(false);
    LevelSelectScreen->setActive(true);
    traceScreens();
}

void UiManager::CloseLevelSelect() {
    if (LevelSelectScreen) LevelSelectScreen->setActive(false);
    StartScreen->setActive(true);
    traceScreens();
}

namespace {
std::string minutesAndSeconds(float seconds) {
    const int whole = static_cast<int>(std::lround(std::max(0.f, seconds)));
    const int s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}
}  // namespace

int StarsForWin(float health, float seconds, float starHealth, float starTime) {
    return 1 + (health >= starHealth ? 1 : 0) + (starTime > 0 && seconds <= starTime ? 1 : 0);
}

int UiManager::ShowRating(float health, float starHealth, float seconds, float starTime) {
    const int stars = StarsForWin(health, seconds, starHealth, starTime);
    const std::string star = "\u2605", empty = "\u2606";
    if (StarsText) {
        std::string text;
        for (int i = 0; i < 3; ++i) text += i < stars ? star : empty;
        StarsText->setText(text);
    }
    if (ResultText) {
        // Each line says what its star asks for, so the player sees how to earn the ones missing.
        auto percent = [](float share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; };
        std::string text = "Turret kept " + percent(health);
        text += health >= starHealth ? " " + star : " (" + star + " at " + percent(starHealth) + ")";
        text += "\nTime " + minutesAndSeconds(seconds);
        if (starTime > 0)
            text += seconds <= starTime ? " " + star : " (" + star + " by " + minutesAndSeconds(starTime) + ")";
        ResultText->setText(text);
    }
    if (const int scene = world().activeSceneIndex(); scene >= 0) {
        host::Settings& settings = world().settings();
        if (stars > BestStars(settings, scene)) settings.setInt(kStarsKeyPrefix + std::to_string(scene), stars);
    }
    return stars;
}

int UiManager::BestStars(const host::Settings& settings, int scene) {
    return std::clamp(settings.getInt(kStarsKeyPrefix + std::to_string(scene), 0), 0, 3);
}

bool UiManager::LevelReached(const host::Settings& settings, int scene) {
    if (scene <= 0 || scene <= settings.getInt(kResumeSceneKey, 0)) return scene >= 0;
    return BestStars(settings, scene) > 0 || BestStars(settings, scene - 1) > 0;
}

void UiManager::ShowStartScreen() {
    hideAll();
    StartScreen->setActive(true);
    traceScreens();
}

void UiManager::ShowWinScreen() {
    hideAll();
    WinScreen->setActive(true);
    traceScreens();
    // Shown on every frame after a win, counted once per scene.
    if (countVersusWin(true) || levelNumberRaised) return;
    levelNumberRaised = true;
    const int stored = StoredLevelNumber();
    // The count stops at the largest number a settings file holds rather than wrapping to a negative one.
    world().settings().setInt(kLevelNumberKey, stored == std::numeric_limits<int>::max() ? stored : stored + 1);
    // A player who quits now comes back to the level after this one (the build wraps like the next button).
    if (const int count = world().sceneCount(); count > 0)
        world().settings().setInt(kResumeSceneKey, (world().activeSceneIndex() + 1) % count);
}

void UiManager::ShowLoseScreen() {
    hideAll();
    LoseScreen->setActive(true);
    traceScreens();
    countVersusWin(false);
}

bool UiManager::countVersusWin(bool blue) {
    const LevelManager* level = entity().getComponent<LevelManager>().get();
    if (!level || !level->Versus) return false;
    if (levelNumberRaised) return true;
    levelNumberRaised = true;
    host::Settings& settings = world().settings();
    const std::string key =
        std::string(blue ? kVersusBlueWinsKey : kVersusRedWinsKey) + std::to_string(world().activeSceneIndex());
    const int wins = settings.getInt(key, 0);
    settings.setInt(key, wins < 0 ? 1 : wins == std::numeric_limits<int>::max() ? wins : wins + 1);
    return true;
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

void UiManager::UpdateLevelCounter() {
    // A versus level's label names the mode and the wins so far instead.
    if (const LevelManager* level = entity().getComponent<LevelManager>().get(); level && level->Versus) {
        const host::Settings& settings = world().settings();
        const std::string index = std::to_string(world().activeSceneIndex());
        LevelCounter->setText("VERSUS  " + std::to_string(settings.getInt(kVersusBlueWinsKey + index, 0)) + " : " +
                              std::to_string(settings.getInt(kVersusRedWinsKey + index, 0)));
        return;
    }
    LevelCounter->setText("LEVEL " + std::to_string(StoredLevelNumber()));
}

}  // namespace game
