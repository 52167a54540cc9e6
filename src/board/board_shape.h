// The board's shape rule, checked when a scene loads: a square board whose cell holder has exactly
// NumberOfLines x NumberOfRows children, each with a Cell, and at least nine multiplier badge meshes.
#pragma once

#include <string>
#include <vector>

#include "host/core/ref.h"

namespace host {
class Component;
class Scene;
}  // namespace host

namespace game {

/// One broken rule: the component and field it is about, and what was expected and found.
struct BoardShapeError {
    /// The Wall or LevelManager whose authored field breaks the rule (for the loader to find its file position).
    host::Ref<host::Component> component;
    /// "Wall" or "LevelManager".
    std::string componentName;
    /// The authored field: "NumberOfLines", "MultiplierMeshes" or "CellHolder".
    std::string field;
    /// What was expected and what was found.
    std::string what;

    /// "Component.Field: what", the tail of a load error line.
    std::string text() const { return componentName + "." + field + ": " + what; }
};

/// Checks every Wall of a built, not yet started scene, and every LevelManager's cell holder against its wall.
/// Reads authored fields and the hierarchy only, so it runs before any creation hook. Empty when the board is sound.
std::vector<BoardShapeError> checkBoardShape(const host::Scene& scene);

}  // namespace game
