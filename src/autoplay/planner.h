// Planner: the bot's judgement of the board, apart from the world. Given the cells' paint and multipliers, the
// groups that pay (lines, rows, diagonals) and the coming shape's blocks as board offsets, it scores every cell
// the shape could snap to: completing a blue group first, then breaking a red group that is nearly complete,
// then extending blue groups that red has not spoiled.
#pragma once

#include <vector>

namespace game::autoplay {

enum class Paint { Blank, Friendly, Enemy };

/// A cell a block covers, in board steps from the cell the shape snaps to.
struct BlockOffset {
    int row = 0;   ///< along a line (board index + 1)
    int line = 0;  ///< across lines (board index + NumberOfRows)
    bool operator==(const BlockOffset&) const = default;
};

struct Board {
    int size = 0;                     ///< NumberOfRows (the board is square)
    std::vector<Paint> paint;         ///< by board index
    std::vector<int> stickmen;        ///< what each cell drops when paid: 1, or its multiplier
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

/// The value of the board after the shape lands on each anchor, by board index.
std::vector<double> anchorValues(const Board& board, const std::vector<BlockOffset>& blocks);

}  // namespace game::autoplay
