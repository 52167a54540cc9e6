// Registration of the scene utilities with the host's component registry.
#pragma once

namespace game {

/// Registers TileMe, WASDMovement, Projectile and ProjectileLauncher and their content check; idempotent.
void registerUtilitiesComponents();

}  // namespace game
