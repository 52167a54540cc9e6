// The turrets' content rules that no single field states: a three-point laser sight, a barrel animator that
// takes "Shoot", a level manager to read, in the tic-tac-toe variant a usable shot template and timer; four
// blocks with renderers, a "TakeDamage" trigger for animated pulses, a damage effect with a particle renderer,
// debris whose bursts have pieces to push, and damage zones with a trigger under a turret.
#pragma once

#include <vector>

#include "host/core/fields.h"

namespace host {
class Scene;
}

namespace game {

/// Appends one issue per broken rule of every turret, damage zone and burst in the scene.
void checkTurrets(const host::Scene& scene, std::vector<host::SceneIssue>& issues);

}  // namespace game
