// Registration of the level-flow components (LevelManager, UiManager) with the host's component registry.
#pragma once

namespace game {

/// Registers LevelManager and UiManager; idempotent.
void registerLevelComponents();

}  // namespace game
