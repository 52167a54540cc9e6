// The fighting stickmen's content rules: what every stickman root must carry (an animator with "Land", "Run",
// "Win" and "AttackBool", a rigid body, a solid collider of its own, its side's tag), checked in the template or
// scene that writes it; and, when a scene loads, the level-wide TargetManager and LevelManager on the main camera
// and the side of each of the spawner's two templates.
#pragma once

#include <vector>

#include "host/core/fields.h"

namespace host {
class Scene;
}

namespace game {

class StickmanController;

/// The component check of a StickmanController: the contract of the entity it sits on.
void checkFighter(const StickmanController& controller, std::vector<host::SceneIssue>& issues);

/// The scene check registered as "fighting stickmen".
void checkStickmen(const host::Scene& scene, std::vector<host::SceneIssue>& issues);

}  // namespace game
