// The scene content the shapes and markers rely on, checked when a scene loads: the spawner's templates, ghost
// and cell registry; the ghost's parts, targets, wall, body and the main camera's components; the enemy marker's
// targets. Errors stop the scene; a warning (a template with fewer blocks than the ghost has parts) does not.
#pragma once

#include <string>
#include <vector>

#include "host/core/fields.h"

namespace host {
class Scene;
}

namespace game {

struct ShapesSceneReport {
    std::vector<host::SceneIssue> errors;
    /// Whole lines: "TEMPLATE: warning: Component.Field: ...".
    std::vector<std::string> warnings;
};

ShapesSceneReport checkShapesScene(const host::Scene& scene);

}  // namespace game
