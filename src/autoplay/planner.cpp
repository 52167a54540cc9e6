// Planner: scoring boards and shape placements for the bot; see planner.h.
#include "autoplay/planner.h"

#include <algorithm>
#include <cmath>

namespace game::autoplay {

namespace {
/// Weight of a group of k cells of one side: each cell more is worth four times as much.
double weight(int k) { return std::pow(4.0, k); }
/// A complete blue group outweighs every other group on the board.
constexpr double kComboFactor = 10;
/// Red's groups count a little more than blue's: a red combo costs hit points, a blocked one costs red a shape.
constexpr double kThreatFactor = 1.5;
/// Multiplier cells make a group worth more by this much per extra stickman.
constexpr double kMultiplierBonus = 0.25;
}  // namespace

Board Board::square(int size) {
    Board b;
    b.size = size;
    b.paint.assign(static_cast<std::size_t>(size * size), Paint::Blank);
    b.stickmen.assign(static_cast<std::size_t>(size * size), 1);
    for (int i = 0; i < size; ++i) {
        std::vector<int> line, row;
        for (int j = 0; j < size; ++j) {
            line.push_back(i * size + j);
            row.push_back(j * size + i);
        }
        b.groups.push_back(line);
        b.groups.push_back(row);
    }
    std::vector<int> d0, d1;
    for (int i = 0; i < size; ++i) {
        d0.push_back(i * (size + 1));
        d1.push_back((i + 1) * (size - 1));
    }
    b.groups.push_back(d0);
    b.groups.push_back(d1);
    return b;
}

std::vector<int> coveredCells(int size, int anchor, const std::vector<BlockOffset>& blocks) {
    std::vector<int> cells;
    if (size <= 0 || anchor < 0 || anchor >= size * size) return cells;
    const int row = anchor % size, line = anchor / size;
    for (const BlockOffset& b : blocks) {
        const int r = row + b.row, l = line + b.line;
        if (r < 0 || r >= size || l < 0 || l >= size) continue;
        const int cell = l * size + r;
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
    return cells;
}

double boardValue(const Board& board) {
    double value = 0;
    for (const std::vector<int>& group : board.groups) {
        const int n = static_cast<int>(group.size());
        int blue = 0, red = 0, stickmen = 0, extra = 0;
        for (int c : group) {
            const auto i = static_cast<std::size_t>(c);
            blue += board.paint[i] == Paint::Friendly;
            red += board.paint[i] == Paint::Enemy;
            stickmen += board.stickmen[i];
            if (board.paint[i] == Paint::Blank) extra += board.stickmen[i] - 1;
        }
        if (n == 0) continue;
        if (blue == n) {
            value += kComboFactor * weight(n) * stickmen / n;
        } else if (red == 0 && blue > 0) {
            value += weight(blue) * (1 + kMultiplierBonus * extra);
        } else if (blue == 0 && red > 0 && red < n) {
            value -= kThreatFactor * weight(red) * (1 + kMultiplierBonus * extra);
            if (red == n - 1) value -= weight(n);  // red completes it with its next block there
        }
    }
    return value;
}

Board paintedBlue(const Board& board, const std::vector<int>& cells) {
    Board after = board;
    for (int c : cells) after.paint[static_cast<std::size_t>(c)] = Paint::Friendly;
    return after;
}

std::vector<double> placementValues(const Board& board, const std::vector<std::vector<int>>& painted) {
    std::vector<double> values;
    values.reserve(painted.size());
    for (const std::vector<int>& cells : painted) values.push_back(boardValue(paintedBlue(board, cells)));
    return values;
}

bool overlap(const Box& a, const Box& b) {
    const host::Vec3 gap = glm::abs(a.center - b.center), reach = a.half + b.half;
    return gap.x < reach.x && gap.y < reach.y && gap.z < reach.z;
}

Landing simulateLanding(const FlightModel& m, host::Vec3 ghost, const std::vector<host::Vec3>& blocks) {
    Landing landing;
    host::Vec3 at = m.spawn;
    float scale = m.startScale;
    bool fullSize = false, arrived = false;
    const float step = m.speed * m.frame;
    // A bound for a slide that never settles (the move-towards step lands exactly, so it does).
    const int frames = 20000;
    for (int f = 0; f < frames; ++f) {
        // The physics step sees where the last frame left the shape: its blocks against the ghost and the cells.
        bool touched = false;
        const float shrink = scale / m.fullScale;
        for (const host::Vec3& offset : blocks) {
            const Box block{at + host::Vec3(offset.x, offset.y, 0) * shrink, host::Vec3(m.blockHalf * scale)};
            if (!arrived)
                for (const Box& trigger : m.ghostTriggers)
                    touched = touched || overlap(block, Box{ghost + trigger.center, trigger.half});
            // The cells stand in one plane: most of the flight no block reaches it.
            if (m.cells.empty() ||
                std::abs(block.center.z - m.cells.front().center.z) >= block.half.z + m.cells.front().half.z)
                continue;
            for (int c = 0; c < static_cast<int>(m.cells.size()); ++c)
                if (overlap(block, m.cells[static_cast<std::size_t>(c)]) &&
                    std::find(landing.painted.begin(), landing.painted.end(), c) == landing.painted.end())
                    landing.painted.push_back(c);
        }
        // Then the shape's frame tick: grow, then fly at the ghost or slide onto its cell.
        if (touched && !arrived) {
            arrived = true;
            landing.arrival = at;
            float best = 100000;
            for (int c = 0; c < static_cast<int>(m.cellPositions.size()); ++c) {
                const float d = host::distance(at, m.cellPositions[static_cast<std::size_t>(c)]);
                if (d < best) {
                    best = d;
                    landing.cell = c;
                }
            }
        }
        if (!fullSize) {
            scale += m.growth * m.frame;
            if (scale >= m.fullScale) {
                scale = m.fullScale;
                fullSize = true;
            }
        }
        if (!arrived) {
            if (at == ghost) break;  // at the ghost without touching it: its triggers are elsewhere
            at = host::moveTowards(at, ghost, step);
            continue;
        }
        if (landing.cell < 0) break;
        const host::Vec3 goal = m.cellPositions[static_cast<std::size_t>(landing.cell)];
        at = host::moveTowards(at, goal, step);
        if (glm::dot(at - goal, at - goal) < 1e-10f) break;
    }
    if (!arrived) landing = Landing{};
    std::sort(landing.painted.begin(), landing.painted.end());
    return landing;
}

}  // namespace game::autoplay
