// EnemyGhost: targets, the five target-picking methods and the glide; see enemy_ghost.h.
#include "shapes/enemy_ghost.h"

#include "board/cell.h"
#include "board/wall.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "shapes/shape.h"
#include "shapes/trace_events.h"

namespace game {

namespace {
/// Nearer than this to the player's ghost, the marker shifts its goal by SameCellAsPlayerOffset.
constexpr float kNearPlayerDistance = 2;
}  // namespace

// Speed is held at zero or above, since onFrame multiplies it into a step length. PickTargetMethod
// is registered by name next to the fields.
void EnemyGhost::declare(host::Fields<EnemyGhost>& f) {
    HOST_FIELD(f, GhostTargetHolder);
    HOST_FIELD(f, Wall);
    HOST_FIELD(f, Speed, host::atLeast(0));
    HOST_FIELD(f, SameCellAsPlayerOffset);
    HOST_FIELD(f, PlayerGhost);
    HOST_FIELD(f, TargetPickingMethod);
    f.method("PickTargetMethod", &EnemyGhost::PickTargetMethod);
}

// The targets are gathered here so that the pick in onFirstFrame already has a list to draw from.
void EnemyGhost::onCreate() { AssignTargets(); }

// Fills ghostTargets and targetCells in one pass, so index i means the same target in both. It
// appends without clearing, so a second call would list each target twice.
void EnemyGhost::AssignTargets() {
    const host::Entity& holder = *GhostTargetHolder;
    for (std::size_t i = 0; i < holder.childCount(); ++i) {
        host::Ref<host::Entity> t = holder.child(i);
        ghostTargets.push_back(t);
        targetCells.push_back(t->getComponent<Cell>());
    }
}

// Makes the first pick and records the marker's own depth, which onFrame uses as the goal's z in
// place of the target's.
void EnemyGhost::onFirstFrame() {
    PickTargetMethod();
    startingZaxisValue = entity().position().z;
}

// Rebuilds the goal each frame from the stored aim, so the offset never builds up in target. The
// distance to the player's ghost is taken from where the marker is now, not from its goal, and
// depth counts in it. With Speed 3 and a frame of 0.02 s the marker moves at most 0.06 units.
void EnemyGhost::onFrame() {
    host::Entity& self = entity();
    const float d = host::distance(self.position(), PlayerGhost->position());
    host::Vec3 goal{target.x, target.y, startingZaxisValue};
    if (d < kNearPlayerDistance) goal += SameCellAsPlayerOffset;
    self.setPosition(host::moveTowards(self.position(), goal, delta() * Speed));
}

// The Shape is looked up through the parents because the collider may sit on a part of it.
// Anything without a Shape is ignored, and the shape's side is not checked.
void EnemyGhost::onOverlapBegin(host::Collider& other) {
    if (host::Ref<Shape> shape = other.entity().getComponentInParent<Shape>()) shape->Arrived = true;
}

// ---- Picking ----

void EnemyGhost::PickTargetMethod() {
    // On either kind of bad number the previous aim stays in force.
    if (TargetPickingMethod < 1 || TargetPickingMethod > 5) {
        // A negative number is silently no method; 0 and above 5 are a configuration mistake.
        if (TargetPickingMethod >= 0) host::logError(kBadMethodLine);
        return;
    }
    // The upper bound of range is exclusive: range(1, 4) gives 1, 2 or 3, and range(2, 4) gives 2
    // or 3.
    drawnMethod = TargetPickingMethod == 4   ? random().range(1, 4)
                  : TargetPickingMethod == 5 ? random().range(2, 4)
                                             : TargetPickingMethod;
    if (drawnMethod == 1)
        PickRandomTarget();
    else if (drawnMethod == 2)
        PickRandomNotEnemyColoredTarget();
    else
        PickRandomNotEnemyColoredTargetWhichIsNeighborToEnemyCell();
}

// Also the fallback of methods 2 and 3; the 1 passed on lets the trace show that. A removed target
// can be drawn, and aimAt then keeps the old aim.
void EnemyGhost::PickRandomTarget() { aimAt(random().range(0, targetCount()), 1); }

void EnemyGhost::PickRandomNotEnemyColoredTarget() {
    bool allEnemy = true;
    // Stops at the first cell the enemy has not painted. This scan guarantees that the redraw loop
    // below can end; an empty list leaves allEnemy true and so never reaches that loop.
    for (int i = 0; i < targetCount() && allEnemy; ++i) allEnemy = enemyColored(i);
    if (allEnemy) {
        PickRandomTarget();
        return;
    }
    // Redrawing until a cell fits gives each fitting cell the same chance. With one fitting cell
    // among 20 it takes 20 draws on average.
    int i = random().range(0, targetCount());
    while (enemyColored(i)) i = random().range(0, targetCount());
    aimAt(i, 2);
}

void EnemyGhost::PickRandomNotEnemyColoredTargetWhichIsNeighborToEnemyCell() {
    // Redraws in a loop. On a full board a qualifying cell exists whenever both kinds of cell do, so the loop
    // ends; on any other list the draws are bounded and method 1 takes over.
    const bool bounded = !fullBoard();
    // For 12 targets this allows 16 * 12 = 192 draws.
    const long maxDraws = static_cast<long>(kDrawsPerTarget) * targetCount();
    for (long draws = 0;; ++draws) {
        // An empty list also ends here, because the check finds no cell at all.
        if (!CheckIfThereAreNonEnemyTiles()) {
            PickRandomTarget();
            return;
        }
        // Drawn before the check for enemy cells, so a board without any still uses up this random
        // number. Swapping the two would change the sequence of later draws.
        const int targetTransform = random().range(0, targetCount());
        if (!CheckIfThereAreAnyEnemyTiles()) {
            PickRandomTarget();
            return;
        }
        // The reference is tested first because enemyColored reports a removed target as not
        // painted, which would otherwise let it qualify.
        const bool qualifies = ghostTargets[static_cast<std::size_t>(targetTransform)] &&
                               !enemyColored(targetTransform) && CheckIfThereAreEnemyNeighbors(targetTransform);
        if (qualifies) {
            aimAt(targetTransform, 3);
            return;
        }
        // draws counts from 0, so draws + 1 is the number made so far, this one included.
        if (bounded && draws + 1 >= maxDraws) {
            PickRandomTarget();
            return;
        }
    }
}

bool EnemyGhost::CheckIfThereAreNonEnemyTiles() const {
    for (int i = 0; i < targetCount(); ++i)
        if (!enemyColored(i)) return true;
    return false;
}

bool EnemyGhost::CheckIfThereAreAnyEnemyTiles() const {
    for (int i = 0; i < targetCount(); ++i)
        if (enemyColored(i)) return true;
    return false;
}

// Treats the list as lines of R cells laid end to end: i + R and i - R are the cells across lines,
// i - 1 and i + 1 those along one. With R = 5, cell 7 looks at 12, 2, 6 and 8. Cell 5 starts a
// line, so it skips 4, and cell 4 ends one, so it skips 5.
bool EnemyGhost::CheckIfThereAreEnemyNeighbors(int i) const {
    const int r = Wall->NumberOfRows;
    const int n = targetCount();
    // The first and last cells of a line are fixed multiples of R: exact on boards of up to four lines.
    if (i + r < n && enemyColored(i + r)) return true;
    if (i - r >= 0 && enemyColored(i - r)) return true;
    if (i != 0 && i != r && i != 2 * r && i != 3 * r && enemyColored(i - 1)) return true;
    const int next = i + 1;
    if (next != r && next != 2 * r && next != 3 * r && next != 4 * r && next < n && enemyColored(next)) return true;
    return false;
}

// Uncoloured cells, friendly cells, targets without a Cell and indices outside the list all give
// false, so callers may pass an index without checking it.
bool EnemyGhost::enemyColored(int i) const {
    if (i < 0 || i >= targetCount()) return false;
    const Cell* c = targetCells[static_cast<std::size_t>(i)].get();
    return c && c->colored && !c->friendly;
}

// Decides whether method 3 may redraw without limit. Four lines of 5 need exactly 20 targets, and
// a single missing Cell is enough to make it false and bring the draw limit back.
bool EnemyGhost::fullBoard() const {
    const game::Wall& w = *Wall;
    if (static_cast<long>(targetCount()) != static_cast<long>(w.NumberOfLines) * w.NumberOfRows) return false;
    for (const host::Ref<Cell>& c : targetCells)
        if (!c) return false;
    return true;
}

// The trace is written before the index is checked, so a pick that leaves the aim alone is
// recorded too. Configured 5, drawn 3 and ran 1 means that method 3 fell back to a random target.
void EnemyGhost::aimAt(int i, int method) {
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::enemy_target>()
            .field("method", TargetPickingMethod)
            .field("drawn", drawnMethod)
            .field("ran", method)
            .field("cell", i);
    if (i < 0 || i >= targetCount()) return;
    // Copies the position at the moment of the pick; the marker does not follow a target that
    // moves afterwards.
    if (const host::Entity* t = ghostTargets[static_cast<std::size_t>(i)].get()) target = t->position();
}

}  // namespace game
