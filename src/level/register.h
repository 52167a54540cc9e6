// Registration of the level-flow components (LevelManager, UiManager, SettingsMenu, SidePalette) with the host's
// component registry.
#pragma once

namespace game {

/// Registers LevelManager, UiManager, SettingsMenu and SidePalette; idempotent.
void registerLevelComponents();

}  // namespace game
