// Registration of the board components (Wall, Cell, LineComboParticleScript, Multiplier) with
// the host's component registry.
#pragma once

namespace game {

/// Registers every board component; idempotent.
void registerBoardComponents();

}  // namespace game
