// The Bullet side of the physics bridge: the world's private state and the per-body, per-collider and per-joint
// records that components own through their StateHandle. Only this folder's sources include it.
#pragma once

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/core/entity.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace host {
class Collider;
class Joint;
}  // namespace host

namespace host::physics::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// What a Bullet collision object stands for; every object's user pointer points at one.
struct ObjectInfo {
    BodyState* body = nullptr;          ///< The body it belongs to (a trigger on a body names the body too).
    ColliderState* collider = nullptr;  ///< Trigger and static objects: their one collider; body objects: null.
    bool trigger = false;
};

/// A collider's shape in its attached body's frame (body entity's position and rotation, no scale).
struct LocalPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool operator==(const LocalPose&) const = default;
};

struct ColliderState {
    ColliderState(PhysicsWorld::Impl& world, Collider& owner);
    ~ColliderState();
    ColliderState(const ColliderState&) = delete;
    ColliderState& operator=(const ColliderState&) = delete;

    PhysicsWorld::Impl& world;
    Collider& owner;  // owns this state
    Entity& entity;   // the owner's, which a component never changes
    std::uint64_t id;

    // What was last applied to Bullet. The flags and small fields sit together: a crowd has thousands of these.
    bool live = false;
    bool trigger = false;
    bool objectInWorld = false;
    bool chainEndsAtBody = false;  // (of the cache below)
    int layer = 0;
    std::uint32_t mask = 0;
    /// Box, sphere, capsule or floor plane, found once.
    enum class Kind { Box, Sphere, Capsule, Plane } kind = Kind::Box;
    BodyState* body = nullptr;
    /// Shape parameters, centre and world scale the current shape was built from.
    std::array<float, 10> geometry{};
    LocalPose local;  // in the body's frame, when solid on a body
    btTransform worldPose;

    /// Shared by every collider of the same kind, size and scale (a crowd's bones): Bullet never changes a shape.
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // triggers and static solids, once in the world
    ObjectInfo info;

    // Cache for finding the attached body cheaply: the entities from the collider's up to the body's (or root);
    // empty when the body is on the collider's own entity.
    std::vector<const Entity*> chain;
    std::uint64_t bodyGeneration = ~0ull;
    BodyState* resolvedBody = nullptr;
};

struct BodyState {
    BodyState(PhysicsWorld::Impl& world, Rigidbody& owner);
    ~BodyState();
    BodyState(const BodyState&) = delete;
    BodyState& operator=(const BodyState&) = delete;

    PhysicsWorld::Impl& world;
    Rigidbody& owner;  // owns this state
    Entity& entity;    // the owner's, which a component never changes

    /// Made when first needed: a kinematic body that never joins the world (a living stickman's animated bone)
    /// has none, and its settings wait in the owner until it does.
    std::unique_ptr<btRigidBody> body;
    /// The Bullet body, made now if there is none yet.
    btRigidBody& bt();
    std::unique_ptr<btCompoundShape> compound;
    ObjectInfo info;
    /// Solid colliders in compound child order (by collider id).
    std::vector<ColliderState*> solids;
    /// Every live collider attached to this body (solids and triggers), so removal touches only those.
    std::vector<ColliderState*> attached;
    /// Centre of mass in the body entity's frame.
    Vec3 com{0};

    // What was last applied to Bullet.
    bool active = false;
    bool kinematic = false;
    bool inWorld = false;
    bool shapeDirty = true;
    bool propsDirty = true;
    bool gravity = true;
    bool written = false;  // (of the pose below)
    int layer = 0;
    std::uint32_t mask = 0;
    float mass = 1;
    float drag = 0, angularDrag = 0;
    Constraints constraints = Constraints::None;
    float dampingStep = 0;
    // The entity pose written after the last step, to notice a teleport by game code.
    Vec3 writtenPosition{0};
    Quat writtenRotation{1, 0, 0, 0};
    /// Pushes given since the last step, applied after any rebuild just before the next step (a rebuild clears
    /// Bullet's forces): forces and torques act over that step; a torque impulse given while a switch to
    /// dynamic waits needs the inertia the rebuild finds. Accelerations are scaled by the mass of that step.
    struct Pushes {
        Vec3 force{0}, acceleration{0}, torque{0}, angularAcceleration{0}, torqueImpulse{0};
        bool any = false;
    };
    /// Made by the first push (most bodies never get one); `pushes = {}` drops them.
    std::unique_ptr<Pushes> pushes;
    Pushes& pushesToApply() {
        if (!pushes) pushes = std::make_unique<Pushes>();
        return *pushes;
    }
    void applyPushes();

    /// The body just became dynamic: it takes the motion its owner kept meanwhile.
    void takePendingMotion() { owner.takePendingMotion(); }
    /// Kinematic with no Bullet body: the motion its owner keeps rests at zero, as Bullet's would.
    void restMotion() {
        owner.velocity_.value = Vec3(0);
        owner.angularVelocity_.value = Vec3(0);
    }

    /// Entity pose to body pose (centre of mass) and back.
    btTransform bodyPoseFromEntity() const;
    void writeEntityPose();
};

struct JointState {
    JointState(PhysicsWorld::Impl& world, Joint& owner);
    ~JointState();
    JointState(const JointState&) = delete;
    JointState& operator=(const JointState&) = delete;

    PhysicsWorld::Impl& world;
    Joint& owner;  // owns this state
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    Vec3 comA{0}, comB{0};
    /// Joint frames in each body entity's frame, fixed when the joint is first made.
    bool framed = false;
    btTransform frameA, frameB;
    std::size_t index = 0;

    void remove();
};

/// Keeps broadphase pairs to those that can raise an event or a contact: layers that interact, not two parts
/// of one body, a body on one side of a trigger pair and a dynamic body on one side of a solid pair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Overlap is all a trigger pair needs: where Bullet would measure how deep two convex shapes overlap (EPA,
/// the dearest part of the narrow phase), this reports a token depth between their centres.
struct OverlapOnlyDepth : btConvexPenetrationDepthSolver {
    bool calcPenDepth(btSimplexSolverInterface& simplex, const btConvexShape* a, const btConvexShape* b,
                      const btTransform& poseA, const btTransform& poseB, btVector3& axis, btVector3& onA,
                      btVector3& onB, btIDebugDraw* debugDraw) override;
};

/// Makes the exact capsule-against-box test of a trigger pair (TriggerCapsuleBoxAlgorithm in physics_world.cpp).
struct TriggerCapsuleBoxCreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
};

/// Bullet's dispatcher, with trigger pairs that involve a capsule tested without Bullet's general convex test:
/// capsule against box exactly (a stickman in a trigger zone), any other capsule pair by GJK and OverlapOnlyDepth.
struct TriggerAwareDispatcher : btCollisionDispatcher {
    explicit TriggerAwareDispatcher(btCollisionConfiguration* config);
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;
    OverlapOnlyDepth overlapDepth;
    btConvexConvexAlgorithm::CreateFunc triggerConvex{&overlapDepth};
    TriggerCapsuleBoxCreateFunc triggerCapsuleBox;
};

/// What a shape is built from, bit for bit: kind, size and the absolute world scale (not the centre).
struct ShapeKey {
    std::array<std::uint32_t, 7> bits{};
    bool operator==(const ShapeKey&) const = default;
};
struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& k) const {
        // 64-bit FNV-1a on every build: std::size_t is 32 bits in the browser's.
        std::uint64_t h = 14695981039346656037ull;
        for (std::uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

/// A pair of colliders touching after a step, ordered by collider id.
struct TouchingPair {
    std::uint64_t idA = 0, idB = 0;
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normalOnA{0, 1, 0};  // from b towards a
    /// Receivers (components of either side) that have not had the begin yet: they had not started when it
    /// came. Each gets it at the first step it has started while the pair still touches.
    std::vector<std::uint64_t> waiting;
    /// The highest receiver id seen while the pair touched; a higher one was made since and gets the begin too.
    std::uint64_t heardUpTo = 0;
    bool operator<(const TouchingPair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool sameKey(const TouchingPair& o) const { return idA == o.idA && idB == o.idB; }
};

}  // namespace host::physics::detail

namespace host {

struct PhysicsWorld::Impl {
    explicit Impl(Scene& scene);
    ~Impl();

    Scene& scene;
    btDefaultCollisionConfiguration config;
    /// PlaneCollider pairs (convex-plane and plane-convex), made before and kept past the dispatcher.
    std::unique_ptr<btCollisionAlgorithmCreateFunc> convexPlane, planeConvex;
    physics::detail::TriggerAwareDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics::detail::PairFilter filter;
    btEmptyShape emptyShape;

    /// Every body of the scene in a listing order, with or without a state.
    std::vector<Rigidbody*> bodies;
    void addBody(Rigidbody& r);
    void removeBody(Rigidbody& r);
    /// The body's state, made now (as the parked state it would have had) when it has none; null for a body in
    /// no world.
    physics::detail::BodyState* stateOf(Rigidbody& r);
    /// Every collider of the scene in a listing order, with or without a state.
    std::vector<Collider*> colliders;
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    std::vector<physics::detail::JointState*> joints;
    /// Bumped whenever a body joins or leaves, so colliders re-resolve their attached body.
    std::uint64_t bodyGeneration = 0;
    // Parked colliders and bodies (their layer touches nothing) are left alone until something they depend on
    // may have changed: a record made or gone, a collider's trigger or enabled flag, a body's kinematic flag or
    // shape, any entity's layer, activity or parent, or the layer matrix. Until then only the others are synced,
    // in the order of the last full pass.
    bool sweepNeeded = true;
    std::uint64_t sweptEdits = 0;
    std::array<std::uint32_t, 32> sweptMasks{};
    std::vector<physics::detail::ColliderState*> awakeColliders;
    std::vector<physics::detail::BodyState*> awakeBodies;
    std::vector<physics::detail::TouchingPair> previous;
    /// The shapes in use, by what they were built from; an entry outlives its shape until the next prune.
    std::unordered_map<physics::detail::ShapeKey, std::weak_ptr<btCollisionShape>, physics::detail::ShapeKeyHash>
        shapes;
    std::size_t shapesAtPrune = 0;
    /// The shape for a collider of `kind` with `geometry`: a live one built from the same values, else a new one.
    std::shared_ptr<btCollisionShape> shapeFor(physics::detail::ColliderState::Kind kind,
                                               const std::array<float, 10>& geometry);
    std::size_t steps = 0;
    float lastFixedDelta = 0.02f;
    Vec3 gravity{0, -9.81f, 0};

    void sync(float fixedDelta);
    /// Each returns true when the record is parked: nothing to do until one of its inputs changes.
    bool syncCollider(physics::detail::ColliderState& c);
    /// The sweep's step for one collider: false when it is awake, with its state (made now if needed) in `awake`.
    bool sweepCollider(Collider& c, physics::detail::ColliderState*& awake);
    bool syncBody(physics::detail::BodyState& b);
    void syncJoint(physics::detail::JointState& j);
    /// Copies the owner's settings that the body was last built with (kinematic, mass, drag, layer...).
    void takeProperties(physics::detail::BodyState& b);
    void rebuildBody(physics::detail::BodyState& b);
    void gather(std::vector<physics::detail::TouchingPair>& out) const;
    void deliver(std::vector<physics::detail::TouchingPair>& current);

    /// Makes (or reuses) the trigger's or static solid's Bullet object, set up from the state last applied.
    void readyObject(physics::detail::ColliderState& c);
    void detachCollider(physics::detail::ColliderState& c);
    void removeBodyFromWorld(physics::detail::BodyState& b);
    void removeJointsOf(physics::detail::BodyState& b);
    std::uint32_t maskFor(int layer) const;
};

}  // namespace host
