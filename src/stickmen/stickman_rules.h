// The fighting stickmen's content rules, checked when a scene loads: what every stickman root must carry (its
// controller, an animator with "Land", "Run", "Win" and "AttackBool", a rigid body, a solid collider of its own,
// its side's tag) for the stickmen in the scene and for the spawner's two templates, and the level-wide
// TargetManager and LevelManager on the main camera.
#pragma once

#include <vector>

#include "host/core/fields.h"

namespace host {
class Scene;
}

namespace game {

/// The scene check registered as "stickmen".
void checkStickmen(const host::Scene& scene, std::vector<host::SceneIssue>& issues);

}  // namespace game
