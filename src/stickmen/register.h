// Registration of the stickman components of this folder with the host's component registry.
#pragma once

namespace game {

/// Registers StickmanSpawner, ShootableStickman, ReplacedDummyStickman and SpecialStickmenCatcher; idempotent.
void registerStickmenComponents();

}  // namespace game
