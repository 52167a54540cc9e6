// UiManager: owns the start, win and lose screens, the settings screen and the level label, and keeps the
// player's level number in the settings store under "LevelNumber".
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace host {
class Settings;
class UiText;
}  // namespace host

namespace game {

/// The build index to open when no scene is asked for: the stored resume scene when it names one of the build's
/// `sceneCount` scenes, else 0.
int resumeSceneIndex(const host::Settings& settings, int sceneCount);

/// Stars for a won level (1 to 3): one for the win, one when the player's turret kept at least `starHealth` of its
/// hit points, one when the win took at most `starTime` seconds (`starTime` 0: no time star).
int StarsForWin(float health, float seconds, float starHealth, float starTime);

class UiManager : public host::Component {
public:
    /// Settings key of the player's level number (starts at 1, one more per won level).
    static constexpr const char* kLevelNumberKey = "LevelNumber";
    /// Settings key of the build index to open when the player comes back: the scene after the last one won.
    static constexpr const char* kResumeSceneKey = "ResumeScene";
    /// Settings keys of a versus level's wins per side: the prefix, then the level's build index.
    static constexpr const char* kVersusBlueWinsKey = "VersusBlueWins";
    static constexpr const char* kVersusRedWinsKey = "VersusRedWins";
    /// Settings keys of the best stars won in each scene: this prefix and the build index ("Stars3").
    static constexpr const char* kStarsKeyPrefix = "Stars";

    /// Screen shown once the level is won.
    host::Ref<host::Entity> WinScreen;
    /// Screen shown once the level is lost.
    host::Ref<host::Entity> LoseScreen;
    /// Screen shown before the level starts.
    host::Ref<host::Entity> StartScreen;
    /// Authored but unused by the game.
    std::string EnemyCounterText;
    /// Authored but unused by the game.
    host::Ref<host::UiText> EnemyCounter;
    /// The level label; shows "LEVEL " and the stored level number.
    host::Ref<host::UiText> LevelCounter;
    /// The player's settings, opened from the start and pause screens; optional.
    host::Ref<host::Entity> SettingsScreen;
    /// The screen the window shows while paused (it carries a UiPauseScreen); optional.
    host::Ref<host::Entity> PauseScreen;
    /// The levels reached, opened from the start screen; optional.
    host::Ref<host::Entity> LevelSelectScreen;
    /// The win screen's stars ("★★☆"); optional.
    host::Ref<host::UiText> StarsText;
    /// The win screen's account of the stars: hit points kept and time taken; optional.
    host::Ref<host::UiText> ResultText;

    /// Sets the win, lose and start screens inactive, in that order.
    void HideAllMenus();
    /// Hides every screen, then shows the start screen.
    void ShowStartScreen();
    /// Hides every screen, then shows the win screen; the first call in a scene raises the stored level number
    /// and stores the next scene's build index under kResumeSceneKey, or in a versus level counts blue's win.
    void ShowWinScreen();
    /// Hides every screen, then shows the lose screen; in a versus level the first call counts red's win.
    void ShowLoseScreen();

    /// Shows the settings screen in place of the start or pause screen, with the game stopped (time scale 0)
    /// until it closes. Bound to a screen button.
    void ShowSettingsScreen();
    /// Hides the settings screen, lets time run as before and shows the screen it was opened from again. Bound
    /// to the settings screen's back button.
    void CloseSettingsScreen();
    /// Shows the level-select screen in place of the start screen. Bound to a screen button.
    void ShowLevelSelect();
    /// Hides it and shows the start screen again. Bound to its back button.
    void CloseLevelSelect();

    /// Rates a win and shows it on the win screen: the stars and what earned them, from the share of hit points
    /// the player's turret kept and the seconds played (see StarsForWin). The scene's best stars are kept in the
    /// settings store. Called by the level manager once per won level; returns the stars.
    int ShowRating(float health, float starHealth, float seconds, float starTime);

    /// The best stars stored for build index `scene` (0: never won).
    static int BestStars(const host::Settings& settings, int scene);
    /// Whether the player has reached build index `scene`: the first scene, any scene won or after one won,
    /// and every scene up to the one stored to resume at.
    static bool LevelReached(const host::Settings& settings, int scene);

    /// Hides every screen.
    void onCreate() override;
    /// Traces screens shown or hidden by others (the window's pause).
    void onFrame() override;
    /// Refreshes the level label once the scene has loaded.
    void onFirstFrame() override;

    /// Authored fields.
    static void declare(host::Fields<UiManager>& f);

private:
    /// The stored level number; stores 1 when none is stored yet or the stored one is below 1 (logged).
    int StoredLevelNumber();
    /// Writes the stored level number into the label.
    void UpdateLevelCounter();
    void hideAll();
    /// Hides the settings screen and lets go of the game time it held.
    void closeSettings();
    /// Traces each screen whose active flag differs from the one last seen.
    void traceScreens();

    /// Counts this versus level's win for one side, once per scene; false outside a versus level.
    bool countVersusWin(bool blue);

    bool levelNumberRaised = false;              // this scene's win has been counted
    bool screenShown[6] = {};                    // win, lose, start, settings, pause, level select as last seen
    bool settingsOpen = false;                   // holds game time (TimeHold::Screen) while open
    host::Ref<host::Entity> settingsOpenedFrom;  // the start or pause screen, shown again on closing
};

}  // namespace game
