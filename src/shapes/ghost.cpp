// Ghost: set-up, the nearest-target pick, both ways of moving and the reshaping; see ghost.h.
#include "shapes/ghost.h"

#include <algorithm>

#include "board/cell.h"
#include "board/wall.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/render/mesh_renderer.h"
#include "level/level_manager.h"
#include "shapes/player_input.h"
#include "shapes/shape.h"
#include "shapes/shape_spawner.h"
#include "shapes/trace_events.h"

namespace game {

namespace {
/// A pick keeps the previous target unless some target is nearer than this.
constexpr float kFarthestTarget = 100000;
}  // namespace

void Ghost::declare(host::Fields<Ghost>& f) {
    HOST_FIELD(f, Speed, host::atLeast(0));
    HOST_FIELD(f, Wall, host::optional);  // required unless TicTacToeMode: a scene check says so
    HOST_FIELD(f, FreeMovement);
    HOST_FIELD(f, TicTacToeMode);
    HOST_FIELD(f, RestrictedMovementStickiness);
    // Zero is accepted because onCreate replaces it with kDefaultPickRate.
    HOST_FIELD(f, TargetPickUpdateRate, host::atLeast(0));
    HOST_FIELD(f, GhostTargetHolder);
    HOST_FIELD(f, Friendly);
}

// The order matters: the rate is settled and the targets are listed before the pick task starts,
// and the parts are listed before they are hidden, since HideGhostParts walks that list. The main
// camera must exist, as the input and the level manager are looked up on it.
void Ghost::onCreate() {
    if (TargetPickUpdateRate == 0) TargetPickUpdateRate = kDefaultPickRate;
    host::Entity& self = entity();
    defaultPos = self.position();
    AssignChildrenTransforms();
    host::Entity& camera = *scene().mainCamera();
    playerInput = camera.getComponent<PlayerInput>();
    levelManager = camera.getComponent<LevelManager>();
    rb = self.getComponent<host::Rigidbody>();
    AssignTargets();
    startTask(TargetPickUpdate());
    HideGhostParts(true);
    // Wall is dereferenced here without a test, which is why it may be left out only in
    // TicTacToeMode.
    if (!TicTacToeMode) self.setLocalScale(Wall->lossyScale());
}

void Ghost::AssignChildrenTransforms() {
    const host::Entity& self = entity();
    // The test for zero keeps the unsigned subtraction from wrapping round on a ghost without
    // children. Five children give four slots.
    const std::size_t parts = self.childCount() > 0 ? self.childCount() - 1 : 0;
    GhostParts.assign(parts, host::Ref<host::Entity>());
    for (std::size_t i = 0; i < parts; ++i) {
        host::Ref<host::Entity> child = self.child(i);
        // A child without a renderer leaves its slot empty instead of closing the gap, so part i
        // still pairs with block i of a shape.
        if (child->getComponent<host::MeshRenderer>()) GhostParts[i] = child;
    }
}

void Ghost::AssignTargets() {
    const host::Entity& holder = *GhostTargetHolder;
    for (std::size_t i = 0; i < holder.childCount(); ++i) ghostTargets.push_back(holder.child(i));
}

// Runs for the ghost's life, picking first and then waiting. At 0.05 s that is about 20 picks a
// second, in place of one a frame.
host::Task Ghost::TargetPickUpdate() {
    for (;;) {
        PickClosestTarget();
        co_await wait(TargetPickUpdateRate);
    }
}

// Compares full distances, depth included. On a tie the earlier child wins, because only a
// strictly smaller distance replaces the best. Removed targets are skipped, and if none is left
// closestTarget is not written.
void Ghost::PickClosestTarget() {
    const host::Vec3 here = entity().position();
    float best = kFarthestTarget;
    for (const host::Ref<host::Entity>& t : ghostTargets) {
        if (!t) continue;
        const float d = host::distance(here, t->position());
        if (d < best) {
            best = d;
            closestTarget = t;
        }
    }
}

// Each step feeds the next: allowMovement is read by Movement, which sets the velocity that
// StayOnTheWall then trims. Trimming first would let the new velocity through unchecked.
void Ghost::onFrame() {
    const LevelManager& level = *levelManager;
    allowMovement = level.LevelStarted && !level.LevelCompleted && !level.LevelFailed && !level.LevelEnded;
    if (level.LevelStarted && TicTacToeMode) HideGhostParts(true);
    Movement();
    StayOnTheWall();
}

// Replaces the body's velocity each frame. When movement is not allowed, a free ghost stops, while
// a restricted one loses only the joystick's push and is still drawn to its target.
void Ghost::Movement() {
    const host::Vec3 push = Speed * (Friendly ? playerInput->Dir : playerInput->RedDir);
    if (FreeMovement) {
        rb->setVelocity(allowMovement ? push : host::Vec3(0));
        return;
    }
    host::Vec3 pull{0, 0, 0};
    // Normalizing makes the pull as strong far away as close by. With Speed 4, stickiness 0.5, the
    // target to the left and the stick at (1, 0), the x velocity is -4 + 0.5 * 4 = -2.
    if (closestTarget) pull = Speed * host::normalize(closestTarget->position() - entity().position());
    rb->setVelocity(allowMovement ? pull + RestrictedMovementStickiness * push : pull);
}

void Ghost::StayOnTheWall() {
    const game::Wall* wall = Wall ? Wall->getComponent<game::Wall>().get() : nullptr;
    if (!wall || wall->Cells.empty() || !rb) return;
    // The bounds start inside out, so the first cell found sets both of them.
    host::Vec3 low{kFarthestTarget}, high{-kFarthestTarget};
    // The cells share a parent: its world matrix is taken once, not once a cell (the figures position() gives).
    const host::Entity* parent = nullptr;
    glm::mat4 parentMatrix(1.0f);
    for (const host::Ref<Cell>& cell : wall->Cells)
        if (cell) {
            const host::Entity& e = cell->entity();
            host::Vec3 at = e.localPosition();
            if (const host::Entity* p = e.parentPtr()) {
                // The matrix is taken again only when the parent changes. A cell without a parent
                // skips this, its local position being its world position already.
                if (p != parent) parent = p, parentMatrix = p->worldMatrix();
                at = host::Vec3(parentMatrix * glm::vec4(at, 1.0f));
            }
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
    // Still inside out means that no cell reference was live, so there is nothing to keep within.
    if (low.x > high.x) return;
    host::Entity& self = entity();
    host::Vec3 at = self.position(), velocity = rb->velocity();
    const float step = delta();
    // Only x and y are bounded; the depth and its velocity pass through unchanged.
    for (int axis = 0; axis < 2; ++axis) {
        // The position is clamped first, so the lower velocity limit cannot be above zero nor the
        // upper one below it, as std::clamp needs ordered bounds. With the edge at 5, the ghost at
        // 4.9 and a step of 0.02 s, the limit is 0.1 / 0.02 = 5, so a velocity of 8 becomes 5.
        at[axis] = std::clamp(at[axis], low[axis], high[axis]);
        // A frame's travel may take it up to the edge, not past it.
        if (step > 0)
            velocity[axis] = std::clamp(velocity[axis], (low[axis] - at[axis]) / step, (high[axis] - at[axis]) / step);
    }
    if (at != self.position()) self.setPosition(at);
    rb->setVelocity(velocity);
}

// Picks again at once, without waiting for the task's next turn. Colliders that belong to no Shape
// change nothing.
void Ghost::onOverlapBegin(host::Collider& other) {
    host::Ref<Shape> shape = other.entity().getComponentInParent<Shape>();
    if (!shape) return;
    shape->Arrived = true;
    PickClosestTarget();
}

// The turn goes on the ghost itself and the layout on the parts' local positions, so the blocks'
// offsets are copied unrotated and turn with the ghost.
void Ghost::ChangeToMatchCurrentShape(const host::Entity& shape, host::Quat rotation) {
    entity().setRotation(rotation);
    // A shape with fewer blocks than the ghost has parts leaves the remaining parts where they are.
    const std::size_t n = std::min(GhostParts.size(), shape.childCount());
    for (std::size_t i = 0; i < n; ++i) {
        host::Entity* part = GhostParts[i].get();
        // An empty slot is passed over but still counts in n, and so in the traced number of
        // parts.
        if (!part) continue;
        const host::Vec3 block = shape.children()[i]->localPosition();
        part->setLocalPosition({block.x, block.y, part->localPosition().z});
    }
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::ghost_reshaped>()
            .field("side", Friendly ? "friendly" : "enemy")
            .field("shape", shape.name())
            .field("rotation", quarterTurnDegrees(rotation))
            .field("parts", static_cast<int>(n));
}

// Switches the renderers and leaves the entities active, so hidden parts can still be laid out by
// ChangeToMatchCurrentShape.
void Ghost::HideGhostParts(bool hide) {
    for (const host::Ref<host::Entity>& part : GhostParts)
        if (part)
            if (host::Ref<host::MeshRenderer> r = part->getComponent<host::MeshRenderer>()) r->setEnabled(!hide);
}

}  // namespace game
