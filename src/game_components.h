// Registers every component type and asset kind that content may name: the host modules' and the game's.
#pragma once

namespace game {

/// Idempotent; the program calls it once at start, whole-game tests before they load scenes.
void registerAllComponents();

}  // namespace game
