// The board's shape rule; see board_shape.h.
#include "board/board_shape.h"

#include "board/cell.h"
#include "board/wall.h"
#include "host/core/scene.h"
#include "level/level_manager.h"

namespace game {

namespace {

/// Fewest badge meshes: entry 0 for a plain cell, entries 1 to 8 for multipliers 2 to 9.
constexpr std::size_t kMinMultiplierMeshes = 9;

std::string quoted(const host::Entity& e) { return "'" + e.name() + "'"; }

// The two checks are independent, so one wall can add two errors. The size of the cell holder is
// checked apart from this, against the wall's numbers as authored.
void checkWall(Wall& wall, std::vector<BoardShapeError>& out) {
    const std::string where = " on " + quoted(wall.entity());
    if (wall.NumberOfLines != wall.NumberOfRows)
        out.push_back({host::Ref<host::Component>(wall), "Wall", "NumberOfLines",
                       "the board must be square (NumberOfLines equal to NumberOfRows)" + where + "; found " +
                           std::to_string(wall.NumberOfLines) + " lines and " + std::to_string(wall.NumberOfRows) +
                           " rows"});
    if (wall.MultiplierMeshes.size() < kMinMultiplierMeshes)
        out.push_back({host::Ref<host::Component>(wall), "Wall", "MultiplierMeshes",
                       "at least 9 entries expected (entry 0 for no multiplier, entries 1 to 8 for multipliers 2 to "
                       "9)" +
                           where + "; found " + std::to_string(wall.MultiplierMeshes.size())});
}

void checkCellHolder(LevelManager& level, const Wall& wall, std::vector<BoardShapeError>& out) {
    const host::Entity* holder = level.CellHolder.get();
    if (!holder) return;  // a missing required reference is the loader's own error
    // Every error of this function is filed under the same component and field; only the text
    // differs.
    auto error = [&](std::string what) {
        out.push_back({host::Ref<host::Component>(level), "LevelManager", "CellHolder", std::move(what)});
    };
    // Widened before the multiplication so that the product is computed as a long. A 3 x 3 wall
    // expects 9 children, so a holder with 8 is reported as "3 x 3 = 9 children; found 8".
    const long expected = static_cast<long>(wall.NumberOfLines) * wall.NumberOfRows;
    const long found = static_cast<long>(holder->childCount());
    if (found != expected)
        error("the cell holder " + quoted(*holder) + " must have NumberOfLines x NumberOfRows = " +
              std::to_string(wall.NumberOfLines) + " x " + std::to_string(wall.NumberOfRows) + " = " +
              std::to_string(expected) + " children; found " + std::to_string(found));
    // A wrong count does not stop the check: the children that exist are still examined, and each
    // one without a Cell gets its own error, numbered from 0.
    for (std::size_t i = 0; i < holder->childCount(); ++i) {
        const host::Entity& child = *holder->children()[i];
        if (!child.find<Cell>())
            error("every child of the cell holder " + quoted(*holder) + " must carry a Cell; child " +
                  std::to_string(i) + " " + quoted(child) + " has none");
    }
}

}  // namespace

// Walls and levels are collected before anything is checked, because a level may need to know how
// many walls the scene has, wherever they stand in the component list. Errors come out with the
// walls' first, then the levels'.
std::vector<BoardShapeError> checkBoardShape(const host::Scene& scene) {
    std::vector<BoardShapeError> out;
    std::vector<Wall*> walls;
    std::vector<LevelManager*> levels;
    for (host::Component* c : scene.components()) {
        // The cast also matches classes derived from Wall, as the one below does for LevelManager.
        if (auto* w = dynamic_cast<Wall*>(c)) walls.push_back(w);
        if (auto* l = dynamic_cast<LevelManager*>(c)) levels.push_back(l);
    }
    for (Wall* w : walls) checkWall(*w, out);
    for (LevelManager* l : levels) {
        // The level's own wall when it names one, else the scene's only wall.
        const Wall* wall = l->Wall ? l->Wall->find<Wall>() : nullptr;
        // The fallback needs exactly one wall. With several, none can be chosen for the level, and
        // with none there are no numbers to compare with; the cell holder then goes unchecked.
        if (!wall && walls.size() == 1) wall = walls.front();
        if (wall) checkCellHolder(*l, *wall, out);
    }
    return out;
}

}  // namespace game
