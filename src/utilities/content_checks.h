// The scene utilities' content rules that no single field states, run by the loader on every scene it builds:
// a TileMe needs a renderer whose material has a "_MainTex" and a mesh filter on its entity or an active
// descendant; a projectile needs a trigger collider on its entity for the knock-back, and a Catapult one a
// Rigidbody that gravity moves. A launcher's template is held to the same rules for the type it fires.
#pragma once

#include <vector>

#include "host/core/fields.h"
#include "host/core/scene.h"

namespace game {

void checkUtilitiesContent(const host::Scene& scene, std::vector<host::SceneIssue>& issues);

}  // namespace game
