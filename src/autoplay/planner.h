// Planner: the bot's judgement of the board, apart from the world. It scores boards (completing a blue group
// first, then breaking a red group that is nearly complete, then extending blue groups that red has not spoiled)
// and works out what a blue shape paints when the ghost waits at a point: the shape flies at the ghost, growing,
// is marked as arrived when a block first touches the ghost's trigger, slides to the cell nearest to where that
// happened, and paints every cell a block overlaps on the way (with the markers out of a block's reach, just the
// cells its blocks cover).
#pragma once

#include <vector>

#include "host/core/math.h"

namespace game::autoplay {

enum class Paint { Blank, Friendly, Enemy };

/// A cell a block covers, in board steps from the cell the shape snaps to.
struct BlockOffset {
    int row = 0;   ///< along a line (board index + 1)
    int line = 0;  ///< across lines (board index + NumberOfRows)
    bool operator==(const BlockOffset&) const = default;
};

struct Board {
    int size = 0;                          ///< NumberOfRows (the board is square)
    std::vector<Paint> paint;              ///< by board index
    std::vector<int> stickmen;             ///< what each cell drops when paid: 1, or its multiplier
    std::vector<std::vector<int>> groups;  ///< board indexes of every line, row and diagonal

    /// The empty board of `size` x `size` with its lines, rows and two diagonals in board order.
    static Board square(int size);
};

/// Board indexes the shape covers when it snaps onto `anchor`, each once; blocks off the board paint nothing.
std::vector<int> coveredCells(int size, int anchor, const std::vector<BlockOffset>& blocks);

/// How good the board is for blue: complete blue groups (by the stickmen they drop) far above everything, red
/// groups short of one cell far below, then blue and red groups untouched by the other side by their count.
double boardValue(const Board& board);

/// The board after blue paints `cells`.
Board paintedBlue(const Board& board, const std::vector<int>& cells);

/// The value of the board after blue paints each set of cells.
std::vector<double> placementValues(const Board& board, const std::vector<std::vector<int>>& painted);

/// An axis-aligned box in the world.
struct Box {
    host::Vec3 center{0, 0, 0};
    host::Vec3 half{0, 0, 0};
};
bool overlap(const Box& a, const Box& b);

/// A blue shape's flight, as the level has it.
struct FlightModel {
    host::Vec3 spawn{0, 0, 0};       ///< where blue shapes appear
    float speed = 7;                 ///< of the flight and the slide, units per second
    float startScale = 0.3f;         ///< the shape's scale at its launch (x)
    float growth = 1.2f;             ///< scale per second, until it reaches fullScale
    float fullScale = 1;             ///< the ghost's scale (x)
    float blockHalf = 0.45f;         ///< half edge of a block's collider at scale 1
    std::vector<Box> ghostTriggers;  ///< relative to the ghost's position
    std::vector<Box> cells;          ///< each cell's trigger in the world, by board index
    std::vector<host::Vec3> cellPositions;
    float frame = 1.0f / 60.0f;  ///< seconds per frame
};

struct Landing {
    int cell = -1;                ///< the cell the shape slides onto, -1 when it never arrives
    host::Vec3 arrival{0, 0, 0};  ///< where it was when it touched the ghost
    std::vector<int> painted;     ///< cells its blocks overlap, each once
};

/// Follows a blue shape whose blocks lie at `blocks` from its centre at full scale (the ghost's parts' offsets)
/// while the ghost waits at `ghost`, frame by frame, to its landing.
Landing simulateLanding(const FlightModel& model, host::Vec3 ghost, const std::vector<host::Vec3>& blocks);

}  // namespace game::autoplay
