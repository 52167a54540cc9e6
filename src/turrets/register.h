// Registration of the turret components (Turret, TurretDamageManager, TurretExplosion) with the host's component
// registry.
#pragma once

namespace game {

/// Registers every turret component and the turrets' scene checks; idempotent.
void registerTurretsComponents();

}  // namespace game
