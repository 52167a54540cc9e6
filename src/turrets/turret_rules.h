// The turret's content rules that no single field states: a three-point laser sight, a barrel animator that
// takes "Shoot", a level manager to read, and in the tic-tac-toe variant a usable shot template and timer.
#pragma once

#include <vector>

#include "host/core/fields.h"

namespace host {
class Scene;
}

namespace game {

/// Appends one issue per broken rule of every turret in the scene.
void checkTurrets(const host::Scene& scene, std::vector<host::SceneIssue>& issues);

}  // namespace game
