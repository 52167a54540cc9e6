// Registration of the stickman components of this folder with the host's component registry.
#pragma once

namespace game {

/// Registers StickmanSpawner, ShootableStickman, ReplacedDummyStickman, SpecialStickmenCatcher, TargetManager and
/// StickmanController, and the fighting stickmen's scene check; idempotent.
void registerStickmenComponents();

}  // namespace game
