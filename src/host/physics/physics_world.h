// PhysicsWorld: the scene system that holds the Bullet world. Before each fixed step it brings bodies and
// colliders up to date with their entities; after it, it writes dynamic poses back and delivers the step's
// overlap-begin, overlap-stay and collision-begin events.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "host/core/scene.h"

namespace host {

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's physics world, created on first use.
    static PhysicsWorld& of(Scene& scene) { return scene.system<PhysicsWorld>(); }

    void physicsStep(float fixedDelta) override;

    /// Fixed steps taken so far.
    std::size_t stepCount() const;
    /// Trigger and solid pairs touching after the latest step (for tests and tools).
    std::size_t touchingPairCount() const;
    /// Wall-clock time spent inside Bullet's own step, summed over every world of the process (for benchmarks
    /// that compare a whole run with the physics engine's share of it).
    static std::chrono::nanoseconds bulletStepTime();

    struct Impl;
    /// Internal: the Bullet side, for this folder's components.
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

namespace physics {
/// How the world solves its contacts and joints, where it departs from Bullet's defaults (ten solver passes, the
/// gyroscopic term on every body): six passes and no gyroscopic term cost a quarter less of the step and play as
/// well. The benchmarks' raw-Bullet worlds take the same, so they simulate what the game does.
struct SolverSettings {
    static constexpr int passes = 6;
    static constexpr bool gyroscopicTerm = false;
};

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, HingeJoint and ConeTwistJoint.
void registerComponents();
}  // namespace physics

}  // namespace host
