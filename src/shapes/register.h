// Registration of the shapes and aiming components with the host's component registry.
#pragma once

namespace game {

/// Registers every component of the shapes folder (idempotent).
void registerShapesComponents();

}  // namespace game
