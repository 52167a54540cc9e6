// PhysicsWorld: the fixed step of the Bullet bridge.
//
// Index:
//   1. records (collider, body, joint states): creation and removal
//   2. the pair filter
//   3. sync before the step: colliders, bodies, joints
//   4. the step, pose write-back
//   5. events: gather touching pairs, compare with the previous step, deliver
#include "host/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <new>
#include <type_traits>

#include "host/core/world.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/collider.h"
#include "host/physics/cone_twist_joint.h"
#include "host/physics/contact.h"
#include "host/physics/hinge_joint.h"
#include "host/physics/physics_internal.h"
#include "host/physics/plane_collider.h"
#include "host/physics/sphere_collider.h"

namespace host {

using namespace physics::detail;

namespace {

// A manifold point at most this far apart keeps an existing pair touching (it must reach zero to begin one), so
// a resting contact that hovers around zero does not begin again and again.
constexpr float kStayDistance = 0.02f;

/// Swap-and-pop removal from a list whose items keep their own place in it (`place(item)`, a reference).
template <class T, class Place>
void eraseIndexed(std::vector<T*>& list, T* item, Place place) {
    std::size_t i = place(*item);
    if (i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    place(*list[i]) = static_cast<std::remove_reference_t<decltype(place(*item))>>(i);
    list.pop_back();
}

template <class T>
void eraseIndexed(std::vector<T*>& list, T* item) {
    eraseIndexed(
        list, item, [](T & t) -> auto& { return t.index; });
}

btTransform transformOf(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Compares exactly, with no tolerance: the same entity pose gives the same numbers each step, so a
// collider that has not moved counts as unchanged, while the slightest real move is passed on.
bool sameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

/// A PlaneCollider's shape: the top face of a slab centred on its object, as a plane bounded by the slab.
struct FloorPlaneShape : btStaticPlaneShape {
    // The plane faces local +Y at half the slab's height. A slab of size 10 by 2 by 10 has half
    // extents (5, 1, 5), so its surface lies at local y = 1.
    explicit FloorPlaneShape(const btVector3& halfExtents)
        : btStaticPlaneShape(btVector3(0, 1, 0), halfExtents.y()), halfExtents(halfExtents) {}
    btVector3 halfExtents;
};

/// Bullet's convex-plane test, skipped for a shape outside the slab (past its side edges or below its bottom),
/// so what leaves the floor's edge falls as it did off a box.
struct BoundedPlaneAlgorithm : btConvexPlaneCollisionAlgorithm {
    using btConvexPlaneCollisionAlgorithm::btConvexPlaneCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        bool planeIsA = a->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
        const btCollisionObjectWrapper* plane = planeIsA ? a : b;
        const btCollisionObjectWrapper* convex = planeIsA ? b : a;
        const auto* slab = static_cast<const FloorPlaneShape*>(plane->getCollisionShape());
        // A floor rarely moves: its inverse pose is kept from the last step, and a floor that is not turned (the
        // usual one) moves the convex's pose by its origin alone, which gives the same bits as the full product.
        const btTransform& planePose = plane->getWorldTransform();
        if (!seenPlane || !sameTransform(planePose, seenPlanePose)) {
            seenPlane = true;
            seenPlanePose = planePose;
            toPlane = planePose.inverse();
            planeTurned = !(toPlane.getBasis() == btMatrix3x3::getIdentity());
        }
        btTransform convexInPlane = convex->getWorldTransform();
        if (planeTurned)
            convexInPlane = toPlane * convexInPlane;
        else
            convexInPlane.setOrigin(convexInPlane.getOrigin() + toPlane.getOrigin());
        btVector3 lo, hi;
        convex->getCollisionShape()->getAabb(convexInPlane, lo, hi);
        const btVector3& h = slab->halfExtents;
        if (hi.x() < -h.x() || lo.x() > h.x() || hi.z() < -h.z() || lo.z() > h.z() || hi.y() < -h.y()) {
            btManifoldArray manifolds;
            getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
            return;
        }
        btConvexPlaneCollisionAlgorithm::processCollision(a, b, info, result);
    }

    // The floor's pose the inverse below was taken from.
    bool seenPlane = false;
    btTransform seenPlanePose = btTransform::getIdentity();
    btTransform toPlane = btTransform::getIdentity();
    bool planeTurned = false;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            // The memory comes from the dispatcher because Bullet hands the algorithm back to it
            // when the pair ends. The null manifold makes the base class ask the dispatcher for
            // one of its own, and m_swapped tells it which of the two objects is the plane.
            void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoundedPlaneAlgorithm));
            return new (memory) BoundedPlaneAlgorithm(nullptr, ci, a, b, m_swapped, 1, 0);
        }
    };
};

// Reads the layout that geometryOf writes: size values in g[0] to g[2], world scale in g[6] to
// g[8]. Scale is taken as absolute, so a mirrored entity still gets positive dimensions. The
// centre in g[3] to g[5] is not used, since the object's or compound child's pose places the
// shape.
std::unique_ptr<btCollisionShape> buildShape(ColliderState::Kind kind, const std::array<float, 10>& g) {
    Vec3 s(std::abs(g[6]), std::abs(g[7]), std::abs(g[8]));
    switch (kind) {
        case ColliderState::Kind::Plane:
            return std::make_unique<FloorPlaneShape>(btVector3(g[0] * s.x, g[1] * s.y, g[2] * s.z) * 0.5f);
        case ColliderState::Kind::Box:
            return std::make_unique<btBoxShape>(btVector3(g[0] * s.x, g[1] * s.y, g[2] * s.z) * 0.5f);
        case ColliderState::Kind::Sphere:
            // A Bullet sphere can't be stretched, so under uneven scale the largest axis sets the
            // radius: radius 0.5 at scale (1, 3, 2) gives 1.5.
            return std::make_unique<btSphereShape>(g[0] * std::max({s.x, s.y, s.z}));
        case ColliderState::Kind::Capsule: {
            int axis = static_cast<int>(g[2]);
            // The radius follows the larger scale of the two axes across the capsule, while the
            // length follows the scale along it.
            float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = g[0] * across;
            float length = g[1] * s[axis];
            // Bullet wants the length of the straight part without the caps. Radius 0.5 and height
            // 2 at scale 1 give 1; height 0.8 would give -0.2, which is raised to 0 and leaves a
            // sphere.
            float cylinder = std::max(0.0f, length - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

/// Rough volume, to weigh a compound body's centre of mass.
float volumeOf(const ColliderState& c) {
    // The result serves as a relative weight between the solids of one body and never as its mass,
    // so a rough figure will do. A capsule counts as a full-length cylinder: radius 0.5 and height
    // 2 give about 1.57, where the capsule with its round caps holds about 1.31.
    const auto& g = c.geometry;
    Vec3 s(std::abs(g[6]), std::abs(g[7]), std::abs(g[8]));
    switch (c.kind) {
        case ColliderState::Kind::Box:
        case ColliderState::Kind::Plane:
            return g[0] * g[1] * g[2] * s.x * s.y * s.z;
        case ColliderState::Kind::Sphere: {
            float r = g[0] * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case ColliderState::Kind::Capsule:
            return g[0] * g[0] * g[1] * 3.14159f * s.x * s.y * s.z;
    }
    return 1;
}

// Builds a right-handed frame of unit vectors with the primary axis in the chosen column: 0 for
// the cone twist, which turns about X in Bullet, and 2 for the hinge, which turns about Z. The
// hint gives up its part along the primary: primary (1, 0, 0) with hint (1, 1, 0) leaves (0, 1,
// 0). A primary of almost no length becomes X.
btMatrix3x3 basisFrom(Vec3 primary, Vec3 hint, int primaryColumn) {
    btVector3 p = toBt(primary);
    if (p.length2() < 1e-12f) p = btVector3(1, 0, 0);
    p.normalize();
    btVector3 h = toBt(hint);
    h -= p * p.dot(h);
    // A hint parallel to the primary has nothing left after the subtraction and could not be
    // normalized, so Bullet picks a perpendicular instead.
    if (h.length2() < 1e-8f) {
        btVector3 q;
        btPlaneSpace1(p, h, q);
    }
    h.normalize();
    btVector3 third = p.cross(h);
    btMatrix3x3 m;
    // setValue takes its numbers row by row, so each vector is spread over the three rows to end
    // up as a column.
    if (primaryColumn == 0)  // x = primary, y = hint, z = x cross y
        m.setValue(p.x(), h.x(), third.x(), p.y(), h.y(), third.y(), p.z(), h.z(), third.z());
    else  // z = primary, x = hint, y = z cross x
        m.setValue(h.x(), third.x(), p.x(), h.y(), third.y(), p.y(), h.z(), third.z(), p.z());
    return m;
}

}  // namespace

// 1. Records ---------------------------------------------------------------------------------------------------

namespace physics::detail {

ColliderState::ColliderState(PhysicsWorld::Impl& w, Collider& o) : world(w), owner(o), entity(o.entity()), id(o.id()) {
    if (dynamic_cast<PlaneCollider*>(&o))
        kind = Kind::Plane;
    else if (dynamic_cast<SphereCollider*>(&o))
        kind = Kind::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(&o))
        kind = Kind::Capsule;
    info.collider = this;
}

ColliderState::~ColliderState() {
    world.detachCollider(*this);
    object.reset();
    world.sweepNeeded = true;  // the awake list may hold it
}

BodyState::BodyState(PhysicsWorld::Impl& w, Rigidbody& o) : world(w), owner(o), entity(o.entity()) {
    info.body = this;
    if (!o.isKinematic()) bt();
}

BodyState::~BodyState() {
    world.removeJointsOf(*this);
    while (!attached.empty()) world.detachCollider(*attached.back());
    ++world.bodyGeneration;  // colliders that resolved to this body look again
    world.removeBodyFromWorld(*this);
    body.reset();
    compound.reset();
    world.sweepNeeded = true;  // the awake list may hold it
}

btRigidBody& BodyState::bt() {
    if (body) return *body;
    float m = owner.isKinematic() ? 0.0f : owner.mass();
    btVector3 inertia(0, 0, 0);
    if (m > 0) inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);
    btRigidBody::btRigidBodyConstructionInfo ci(m, nullptr, &world.emptyShape, inertia);
    body = std::make_unique<btRigidBody>(ci);
    body->setUserPointer(&info);
    body->setCenterOfMassTransform(transformOf(entity.position(), entity.rotation()));
    body->setLinearVelocity(toBt(owner.velocity_.value));
    body->setAngularVelocity(toBt(owner.angularVelocity_.value));
    body->setActivationState(DISABLE_DEACTIVATION);
    if (!physics::SolverSettings::gyroscopicTerm)
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    return *body;
}

// Bullet places a body by its centre of mass, the entity by its origin. With com (0, 1, 0) and a
// turn of 90 degrees about Z, the body sits 1 metre along -X from the entity. com already contains
// the world scale, so none is applied here.
btTransform BodyState::bodyPoseFromEntity() const {
    const Entity& e = owner.entity();
    Quat q = e.rotation();
    return transformOf(e.position() + q * com, q);
}

void BodyState::writeEntityPose() {
    const btTransform& t = body->getWorldTransform();
    Quat q = toGlm(t.getRotation());
    owner.entity().setPositionAndRotation(toGlm(t.getOrigin()) - q * com, q, writtenPosition, writtenRotation);
    written = true;
}

void BodyState::applyPushes() {
    btRigidBody& r = *body;
    const Pushes& p = *pushes;
    if (p.force != Vec3(0) || p.acceleration != Vec3(0))
        r.applyCentralForce(toBt(p.force) + toBt(p.acceleration) / r.getInvMass());
    if (p.torque != Vec3(0)) r.applyTorque(toBt(p.torque));
    if (p.angularAcceleration != Vec3(0))
        r.applyTorque(r.getInvInertiaTensorWorld().inverse() * (toBt(p.angularAcceleration) * r.getAngularFactor()));
    if (p.torqueImpulse != Vec3(0)) r.applyTorqueImpulse(toBt(p.torqueImpulse));
    *pushes = {};  // kept: a body pushed once is often pushed every step
}

// No constraint is made yet: syncJoint does that once the bodies it needs are in the world.
JointState::JointState(PhysicsWorld::Impl& w, Joint& o) : world(w), owner(o) {
    index = world.joints.size();
    world.joints.push_back(this);
}

JointState::~JointState() {
    remove();
    eraseIndexed(world.joints, this);
}

// Takes the constraint out of the world before freeing it, while both Bullet bodies still exist,
// because Bullet also unlinks it from them. Calling it with no constraint does no harm. The joint
// frames stay, so a joint made again later keeps its first rest pose.
void JointState::remove() {
    if (constraint) world.world.removeConstraint(constraint.get());
    constraint.reset();
    a = b = nullptr;
}

// Reports a depth of 0.001 at A's centre along the line between the centres, or straight up when
// they coincide. The points are not real contact positions, which is enough because overlap events
// pass on the other collider and nothing else.
bool OverlapOnlyDepth::calcPenDepth(btSimplexSolverInterface&, const btConvexShape*, const btConvexShape*,
                                    const btTransform& poseA, const btTransform& poseB, btVector3& axis, btVector3& onA,
                                    btVector3& onB, btIDebugDraw*) {
    btVector3 between = poseB.getOrigin() - poseA.getOrigin();
    if (between.length2() < 1e-12f) between.setValue(0, 1, 0);
    axis = between.normalized();
    onA = poseA.getOrigin();
    onB = onA - axis * 0.001f;
    return true;
}

namespace {

/// The distance from the segment p0-p1 to the box of half extents h centred on the origin, and the segment's
/// point nearest the box (`onSegment`). The squared distance along the segment is piecewise quadratic: a piece
/// ends wherever a coordinate crosses a face's plane, and each piece's minimum has a closed form.
float segmentBoxDistance(const btVector3& p0, const btVector3& p1, const btVector3& h, btVector3& onSegment) {
    const btVector3 d = p1 - p0;
    std::array<float, 8> cuts{0.0f, 1.0f};  // 1 stays last: every cut lies below it
    std::size_t n = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float face : {-h[i], h[i]}) {
            float t = (face - p0[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            std::size_t at = n++;  // kept in order as they come: at most eight
            for (; at > 0 && cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    float best = SIMD_INFINITY, bestT = 0;
    auto squaredAt = [&](float t) {
        btVector3 p = p0 + d * t;
        float s = 0;
        for (int i = 0; i < 3; ++i) {
            float out = std::abs(p[i]) - h[i];
            if (out > 0) s += out * out;
        }
        return s;
    };
    for (std::size_t k = 0; k + 1 < n; ++k) {
        float lo = cuts[k], hi = cuts[k + 1];
        // Within a piece each coordinate stays on one side of its faces: the squared distance is a t^2 + b t + c.
        btVector3 mid = p0 + d * (0.5f * (lo + hi));
        float a = 0, b = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(mid[i]) <= h[i]) continue;
            float face = mid[i] > 0 ? h[i] : -h[i];
            a += d[i] * d[i];
            b += 2 * d[i] * (p0[i] - face);
        }
        float t = a > 0 ? std::clamp(-b / (2 * a), lo, hi) : lo;
        for (float candidate : {t, lo, hi}) {
            float s = squaredAt(candidate);
            if (s < best) best = s, bestT = candidate;
        }
    }
    onSegment = p0 + d * bestT;
    return std::sqrt(best);
}

/// A trigger pair of a capsule and a box, tested exactly: the capsule's segment against the box, less the radius.
/// A trigger needs to know only whether the two overlap, so the manifold holds one fresh point per step.
struct TriggerCapsuleBoxAlgorithm : btActivatingCollisionAlgorithm {
    btPersistentManifold* manifold = nullptr;

    TriggerCapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                               const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b) {
        if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
            manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    ~TriggerCapsuleBoxAlgorithm() override {
        if (manifold) m_dispatcher->releaseManifold(manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* result) override {
        if (!manifold) return;
        result->setPersistentManifold(manifold);
        manifold->clearManifold();
        bool boxIsA = a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* boxSide = boxIsA ? a : b;
        const btCollisionObjectWrapper* capsuleSide = boxIsA ? b : a;
        const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
        const auto* capsule = static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
        const btTransform& boxPose = boxSide->getWorldTransform();
        const btTransform toBox = boxPose.inverse() * capsuleSide->getWorldTransform();
        btVector3 axis(0, 0, 0);
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        btVector3 onSegment;
        const btVector3 h = box->getHalfExtentsWithMargin();
        float gap = segmentBoxDistance(toBox(-axis), toBox(axis), h, onSegment);
        float distance = gap - capsule->getRadius();
        if (distance > manifold->getContactBreakingThreshold()) return;
        // The box's point nearest the segment, and the way out of the box towards the capsule.
        btVector3 onBox(std::clamp(onSegment.x(), -h.x(), h.x()), std::clamp(onSegment.y(), -h.y(), h.y()),
                        std::clamp(onSegment.z(), -h.z(), h.z()));
        btVector3 out = onSegment - onBox;
        btVector3 normal = out.length2() > 1e-12f ? out.normalized() : btVector3(0, 1, 0);
        btVector3 normalWorld = boxPose.getBasis() * normal;
        btVector3 boxPointWorld = boxPose * onBox;
        btVector3 capsulePointWorld = boxPointWorld + normalWorld * distance;
        // The result wants the normal on b pointing at a, and the point on b.
        if (boxIsA)
            result->addContactPoint(-normalWorld, capsulePointWorld, distance);
        else
            result->addContactPoint(normalWorld, boxPointWorld, distance);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold) manifolds.push_back(manifold);
    }
};

}  // namespace

btCollisionAlgorithm* TriggerCapsuleBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                            const btCollisionObjectWrapper* a,
                                                                            const btCollisionObjectWrapper* b) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerCapsuleBoxAlgorithm));
    return new (memory) TriggerCapsuleBoxAlgorithm(ci, a, b);
}

TriggerAwareDispatcher::TriggerAwareDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

btCollisionAlgorithm* TriggerAwareDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                            const btCollisionObjectWrapper* b,
                                                            btPersistentManifold* shared, ebtDispatcherQueryType type) {
    const btCollisionShape* sa = a->getCollisionShape();
    const btCollisionShape* sb = b->getCollisionShape();
    bool trigger = !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
    bool capsule = sa->getShapeType() == CAPSULE_SHAPE_PROXYTYPE || sb->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    if (type == BT_CONTACT_POINT_ALGORITHMS && trigger && capsule && sa->isConvex() && sb->isConvex()) {
        btCollisionAlgorithmConstructionInfo ci;
        ci.m_dispatcher1 = this;
        ci.m_manifold = shared;
        bool box = sa->getShapeType() == BOX_SHAPE_PROXYTYPE || sb->getShapeType() == BOX_SHAPE_PROXYTYPE;
        if (box && !shared) return triggerCapsuleBox.CreateCollisionAlgorithm(ci, a, b);
        return triggerConvex.CreateCollisionAlgorithm(ci, a, b);
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

// The deletes stand here because the records are complete types in this source, while the
// component headers just name them.
void StateDeleter::operator()(BodyState* s) const { delete s; }
void StateDeleter::operator()(ColliderState* s) const { delete s; }
void StateDeleter::operator()(JointState* s) const { delete s; }

// 2. The pair filter -------------------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Each side must accept the other. A body added with group 0 and mask 0, as rebuildBody does
    // when it has nothing to collide with, fails here against everything.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const ObjectInfo*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const ObjectInfo*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return true;
    // A trigger names its body too, so it does not report the solids of the body it sits on. Two
    // objects without a body both hold null and must not count as the same one, hence the first
    // test.
    if (a->body && a->body == b->body) return false;
    if (a->trigger || b->trigger) return a->body || b->body;
    // A kinematic body counts like a static one for solid pairs: two kinematic bodies, or a
    // kinematic one and a static collider, make no contact and raise no collision event. For
    // triggers above, any body is enough.
    bool aDynamic = a->body && !a->body->kinematic;
    bool bDynamic = b->body && !b->body->kinematic;
    return aDynamic || bDynamic;
}

}  // namespace physics::detail

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    convexPlane = std::make_unique<BoundedPlaneAlgorithm::CreateFunc>();
    planeConvex = std::make_unique<BoundedPlaneAlgorithm::CreateFunc>();
    planeConvex->m_swapped = true;
    for (int convex : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(convex, STATIC_PLANE_PROXYTYPE, convexPlane.get());
        dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, convex, planeConvex.get());
    }
    gravity = scene.gravity;
    world.setGravity(toBt(gravity));
    world.getSolverInfo().m_numIterations = physics::SolverSettings::passes;
}

PhysicsWorld::Impl::~Impl() {
    // Components end before scene systems, so normally nothing is left; drop whatever is, Bullet side first.
    while (!joints.empty()) joints.back()->remove(), joints.pop_back();
    for (Collider* o : colliders)
        if (ColliderState* c = o->state(); c && c->objectInWorld)
            world.removeCollisionObject(c->object.get()), c->objectInWorld = false;
    for (Rigidbody* r : bodies)
        if (BodyState* b = r->state()) removeBodyFromWorld(*b);
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::shapeFor(ColliderState::Kind kind,
                                                               const std::array<float, 10>& g) {
    ShapeKey key;
    const float used[7] = {
        static_cast<float>(static_cast<int>(kind)), g[0], g[1], g[2], std::abs(g[6]), std::abs(g[7]), std::abs(g[8])};
    std::memcpy(key.bits.data(), used, sizeof used);
    std::weak_ptr<btCollisionShape>& slot = shapes[key];
    if (std::shared_ptr<btCollisionShape> live = slot.lock()) return live;
    std::shared_ptr<btCollisionShape> shape = buildShape(kind, g);
    slot = shape;
    if (shapes.size() > 2 * shapesAtPrune + 64) {
        std::erase_if(shapes, [](const auto& entry) { return entry.second.expired(); });
        shapesAtPrune = shapes.size();
    }
    return shape;
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    c.listWorld_.value = this;
    c.listIndex_.value = static_cast<std::uint32_t>(colliders.size());
    colliders.push_back(&c);
    sweepNeeded = true;
}

void PhysicsWorld::Impl::addBody(Rigidbody& r) {
    r.listWorld_.value = this;
    r.listIndex_.value = static_cast<std::uint32_t>(bodies.size());
    bodies.push_back(&r);
    sweepNeeded = true;
    ++bodyGeneration;  // a new body may now sit between a collider and its old body
}

void PhysicsWorld::Impl::removeBody(Rigidbody& r) {
    eraseIndexed(
        bodies, &r, [](Rigidbody & b) -> auto& { return b.listIndex_.value; });
    r.listWorld_.value = nullptr;
    sweepNeeded = true;
    ++bodyGeneration;  // colliders that resolved to this body look again
}

BodyState* PhysicsWorld::Impl::stateOf(Rigidbody& r) {
    if (!r.state_ && r.listWorld_.value == this) {
        // A kinematic body that had nothing to do until now: set up as the parked state it would have been, so
        // its next sync sees what changed since.
        auto* b = new BodyState(*this, r);
        r.state_.reset(b);
        takeProperties(*b);
        b->active = true;
        b->propsDirty = false;
    }
    return r.state();
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    eraseIndexed(
        colliders, &c, [](Collider & o) -> auto& { return o.listIndex_.value; });
    c.listWorld_.value = nullptr;
    sweepNeeded = true;
}

// Bit n of the mask stands for layer n, matching the group of 1 << layer used when an object is
// added. The & 31 keeps the lookup inside the 32 entries.
std::uint32_t PhysicsWorld::Impl::maskFor(int layer) const { return scene.world().physics().layerMask[layer & 31]; }

// Undoes what syncCollider applied, going by the record's own body and trigger values and not the
// owner's present ones. It must therefore run before those are overwritten. Shape and Bullet
// object are kept for reuse, and a collider that isn't attached or in the world passes through
// unchanged.
void PhysicsWorld::Impl::detachCollider(ColliderState& c) {
    if (c.body && !c.trigger) {
        auto& list = c.body->solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // The body has to be rebuilt without this collider. It may be parked and so missing from
        // the awake list, which is why a full sweep is asked for as well.
        c.body->shapeDirty = true, sweepNeeded = true;
    }
    if (c.body) {
        auto& list = c.body->attached;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    if (c.objectInWorld) {
        world.removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
    c.live = false;
    c.body = nullptr;
    c.info.body = nullptr;
}

// The joints go first, as a constraint must not be solved for a body that has left. If the body
// comes back in the same sync, syncJoint makes them again afterwards from their saved frames.
void PhysicsWorld::Impl::removeBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    removeJointsOf(b);
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::removeJointsOf(BodyState& b) {
    for (JointState* j : joints)
        if (j->a == &b || j->b == &b) j->remove();
}

// 3. Sync ------------------------------------------------------------------------------------------------------

namespace {

BodyState* resolveBody(ColliderState& c, std::uint64_t generation) {
    const Entity* e = &c.owner.entity();
    if (c.bodyGeneration == generation) {
        // Same hierarchy as last time?
        bool same = true;
        const Entity* x = e;
        for (const Entity* link : c.chain) {
            if (x != link) {
                same = false;
                break;
            }
            x = x->parentPtr();
        }
        if (same && (c.chainEndsAtBody || x == nullptr)) return c.resolvedBody;
    }
    c.chain.clear();
    c.chainEndsAtBody = false;
    c.resolvedBody = nullptr;
    for (const Entity* x = e; x; x = x->parentPtr()) {
        Rigidbody* r = x->find<Rigidbody>();
        // A body on the collider's own entity (a bone) leaves the chain empty: nothing to compare, no allocation.
        if (!(r && x == e)) c.chain.push_back(x);
        if (r) {
            c.resolvedBody = c.world.stateOf(*r);
            c.chainEndsAtBody = true;
            break;
        }
    }
    c.bodyGeneration = generation;
    return c.resolvedBody;
}

// Packs everything the shape and its centre depend on into one array, so syncCollider can find any
// change with a single comparison. Unused slots stay 0. The plane's size is read through
// BoxCollider.
std::array<float, 10> geometryOf(const ColliderState& c, Vec3 scale) {
    std::array<float, 10> g{};
    const Collider& o = c.owner;
    switch (c.kind) {
        case ColliderState::Kind::Box:
        case ColliderState::Kind::Plane: {
            Vec3 size = static_cast<const BoxCollider&>(o).size;
            g[0] = size.x, g[1] = size.y, g[2] = size.z;
            break;
        }
        case ColliderState::Kind::Sphere:
            g[0] = static_cast<const SphereCollider&>(o).radius;
            break;
        case ColliderState::Kind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(o);
            g[0] = cap.radius, g[1] = cap.height, g[2] = static_cast<float>(static_cast<int>(cap.direction));
            break;
        }
    }
    g[3] = o.center.x, g[4] = o.center.y, g[5] = o.center.z;
    g[6] = scale.x, g[7] = scale.y, g[8] = scale.z;
    g[9] = static_cast<float>(static_cast<int>(c.kind));
    return g;
}

/// The collider's shape pose in its body's frame, from local transforms only (so it is exactly stable).
LocalPose localPoseIn(const ColliderState& c, const Entity& bodyEntity, Vec3 scale) {
    const Entity& e = c.owner.entity();
    Vec3 center = c.owner.center * scale;
    if (&e == &bodyEntity) return {center, Quat(1, 0, 0, 0)};
    // The matrix carries the position with all scales in it, while the rotation is built up apart
    // from it, since a matrix with uneven scale no longer holds a plain rotation. The loop starts
    // below the last chain entry, the body's own entity, whose pose is the frame itself.
    glm::mat4 m(1.0f);
    Quat q(1, 0, 0, 0);
    // chain runs from the collider's entity up to the body's; apply it top-down.
    for (std::size_t i = c.chain.size() - 1; i-- > 0;) {
        m = m * c.chain[i]->localMatrix();
        q = q * c.chain[i]->localRotation();
    }
    // The body's frame has no scale, so its world scale is applied outermost. With a body scale of
    // 2, a child at x = 1 and a centre at x = 0.5, the shape lies at 2 * 1.5 = 3.
    m = glm::scale(glm::mat4(1.0f), bodyEntity.lossyScale()) * m;
    Vec3 origin(m * glm::vec4(c.owner.center, 1.0f));
    return {origin, glm::normalize(q)};
}

}  // namespace

// Call this while the object is out of the world, as Bullet takes its static flag and shape into
// account when it is added. A trigger on a body is not marked static, because it moves with the
// body. Keeping it active matters because Bullet skips pairs in which both objects are inactive.
void PhysicsWorld::Impl::readyObject(ColliderState& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c.info);
    }
    c.object->setCollisionShape(c.shape.get());
    int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (!c.body) flags |= btCollisionObject::CF_STATIC_OBJECT;
    c.object->setCollisionFlags(flags);
    c.object->setActivationState(DISABLE_DEACTIVATION);
    c.object->setWorldTransform(c.worldPose);
}

bool PhysicsWorld::Impl::syncCollider(ColliderState& c) {
    Collider& o = c.owner;
    Entity& e = c.entity;
    bool live = o.enabled() && e.activeInHierarchy();
    if (!live) {
        if (c.live) detachCollider(c);
        return true;
    }
    bool trigger = o.isTrigger();
    int layer = e.layer();
    if (c.live && !c.objectInWorld && c.mask == 0 && layer == c.layer && trigger == c.trigger && maskFor(layer) == 0 &&
        (trigger || (!c.body && c.bodyGeneration == bodyGeneration))) {
        // Parked: its layer touches nothing, so it has no pairs and no broadphase presence to keep up (a living
        // stickman's animated bones). Shape, pose and body are brought up to date when its layer next changes.
        return true;
    }
    // A floor plane is static even under a body: Bullet moves no plane.
    BodyState* body = c.kind == ColliderState::Kind::Plane ? nullptr : resolveBody(c, bodyGeneration);
    Vec3 scale = e.lossyScale();
    std::array<float, 10> g = geometryOf(c, scale);
    bool geometryChanged = g != c.geometry || !c.shape;
    bool solidOnBody = body && !trigger;
    std::uint32_t mask = maskFor(layer);

    if (!c.live || body != c.body || trigger != c.trigger || geometryChanged) {
        detachCollider(c);
        if (geometryChanged) {
            c.geometry = g;
            c.shape = shapeFor(c.kind, g);
        }
        c.live = true;
        c.body = body;
        if (body) body->attached.push_back(&c);
        c.trigger = trigger;
        c.layer = layer;
        c.mask = mask;
        c.info.body = body;
        c.info.trigger = trigger;
        if (solidOnBody) {
            c.local = localPoseIn(c, body->owner.entity(), scale);
            auto& list = body->solids;
            list.insert(std::upper_bound(list.begin(), list.end(), &c,
                                         [](const ColliderState* x, const ColliderState* y) { return x->id < y->id; }),
                        &c);
            body->shapeDirty = true, sweepNeeded = true;
            return false;
        }
        Quat q = e.rotation();
        c.worldPose = transformOf(e.position() + q * (o.center * scale), q);
        // A collider whose layer touches nothing gets its Bullet object only when it joins the world.
        if (c.object || mask) readyObject(c);
        if (mask) {
            world.addCollisionObject(c.object.get(), static_cast<int>(1u << layer), static_cast<int>(mask));
            c.objectInWorld = true;
        }
        return false;
    }

    if (solidOnBody) {
        c.layer = layer;  // a body's pairs use its own entity's layer; the collider's layer filters its events
        c.mask = mask;
        if (c.chain.size() > 1) {
            LocalPose local = localPoseIn(c, body->owner.entity(), scale);
            if (!(local == c.local)) {
                c.local = local;
                body->shapeDirty = true, sweepNeeded = true;
            }
        }
        return false;
    }
    if (layer != c.layer || mask != c.mask) {
        if (c.objectInWorld) world.removeCollisionObject(c.object.get());
        c.objectInWorld = false;
        c.layer = layer;
        c.mask = mask;
        if (mask) {
            if (!c.object) readyObject(c);  // as it would have been made, at the pose it was made with
            world.addCollisionObject(c.object.get(), static_cast<int>(1u << layer), static_cast<int>(mask));
            c.objectInWorld = true;
        }
    }
    if (c.objectInWorld) {
        Quat q = e.rotation();
        btTransform pose = transformOf(e.position() + q * (o.center * scale), q);
        if (!sameTransform(pose, c.worldPose)) {
            c.worldPose = pose;
            c.object->setWorldTransform(pose);
        }
    }
    return false;
}

bool PhysicsWorld::Impl::sweepCollider(Collider& o, ColliderState*& awake) {
    if (!o.state()) {
        // A collider that is off, or a trigger whose layer touches nothing, would have no object and no pairs:
        // it gets its state when that changes (which sweeps), as if it had just been made.
        const Entity& e = o.entity();
        if (!o.enabled() || !e.activeInHierarchy() || (o.isTrigger() && maskFor(e.layer()) == 0)) return true;
        o.state_.reset(new ColliderState(*this, o));
    }
    awake = o.state();
    return syncCollider(*awake);
}

void PhysicsWorld::Impl::takeProperties(BodyState& b) {
    const Rigidbody& o = b.owner;
    b.kinematic = o.isKinematic();
    b.mass = o.mass();
    b.gravity = o.useGravity();
    b.drag = o.drag();
    b.angularDrag = o.angularDrag();
    b.constraints = o.constraints();
    b.layer = o.entity().layer();
    b.mask = maskFor(b.layer);
    b.dampingStep = lastFixedDelta;
}

void PhysicsWorld::Impl::rebuildBody(BodyState& b) {
    removeBodyFromWorld(b);
    Rigidbody& o = b.owner;
    if (!b.body && o.isKinematic() && (b.solids.empty() || maskFor(o.entity().layer()) == 0)) {
        // Kinematic and out of the world: nothing in Bullet would read it, so no Bullet body yet (its shape
        // stays to be built when it joins). Its velocities rest at zero, as a kinematic rebuild leaves them.
        b.restMotion();
        takeProperties(b);
        b.written = false;
        b.propsDirty = false;
        return;
    }
    btRigidBody& body = b.bt();
    if (b.shapeDirty) {
        b.compound.reset();
        btCollisionShape* shape = &emptyShape;
        b.com = Vec3(0);
        if (b.solids.size() == 1 && b.solids[0]->local.rotation == Quat(1, 0, 0, 0)) {
            shape = b.solids[0]->shape.get();
            b.com = b.solids[0]->local.position;
        } else if (!b.solids.empty()) {
            float total = 0;
            Vec3 sum(0);
            for (ColliderState* c : b.solids) {
                float v = std::max(volumeOf(*c), 1e-9f);
                sum += c->local.position * v;
                total += v;
            }
            b.com = sum / total;
            b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
            for (ColliderState* c : b.solids)
                b.compound->addChildShape(transformOf(c->local.position - b.com, c->local.rotation), c->shape.get());
            shape = b.compound.get();
        }
        body.setCollisionShape(shape);
        b.shapeDirty = false;
    }
    takeProperties(b);

    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        float m = b.mass;
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty()) {
            float i = 0.1f * m;
            inertia.setValue(i, i, i);
        } else {
            body.getCollisionShape()->calculateLocalInertia(m, inertia);
        }
        body.setMassProps(m, inertia);
    }
    auto factor = [&](Constraints x, Constraints y, Constraints z) {
        return btVector3(hasAny(b.constraints, x) ? 0.f : 1.f, hasAny(b.constraints, y) ? 0.f : 1.f,
                         hasAny(b.constraints, z) ? 0.f : 1.f);
    };
    body.setLinearFactor(
        factor(Constraints::FreezePositionX, Constraints::FreezePositionY, Constraints::FreezePositionZ));
    body.setAngularFactor(
        factor(Constraints::FreezeRotationX, Constraints::FreezeRotationY, Constraints::FreezeRotationZ));
    // Drag d per second removes the fraction d*dt/(1+d*dt) each step; Bullet's damping is per second as a power.
    auto damping = [&](float d) {
        float dt = std::max(lastFixedDelta, 1e-4f);
        if (d <= 0) return 0.0f;
        return std::clamp(1.0f - std::pow(1.0f + d * dt, -1.0f / dt), 0.0f, 1.0f);
    };
    body.setDamping(damping(b.drag), damping(b.angularDrag));
    body.updateInertiaTensor();
    body.setCenterOfMassTransform(b.bodyPoseFromEntity());
    if (b.kinematic) body.setLinearVelocity(btVector3(0, 0, 0)), body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();

    bool solid = !b.solids.empty() && b.mask != 0;
    if (!b.kinematic || solid) {
        int group = solid ? static_cast<int>(1u << b.layer) : 0;
        int mask = solid ? static_cast<int>(b.mask) : 0;
        if (b.gravity)
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        world.addRigidBody(&body, group, mask);
        if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
        b.inWorld = true;
    }
    b.written = false;
    b.propsDirty = false;
}

bool PhysicsWorld::Impl::syncBody(BodyState& b) {
    Rigidbody& o = b.owner;
    Entity& e = b.entity;
    bool active = e.activeInHierarchy();
    if (!active) {
        b.pushes = {};
        removeBodyFromWorld(b);
        b.active = false;
        return false;  // pushes given meanwhile are dropped every step
    }
    int layer = e.layer();
    const bool shapeWaits = b.shapeDirty && !(b.body == nullptr && (b.solids.empty() || b.mask == 0));
    if (b.active && b.kinematic && !b.inWorld && !shapeWaits && !b.propsDirty && o.isKinematic() && layer == b.layer &&
        maskFor(layer) == b.mask) {
        // A kinematic body with nothing in the world (an animated bone whose trigger is parked): nothing reads it
        // until its shape, layer or kinematic flag changes, and the rebuild then takes every other setting.
        b.pushes = {};
        return true;
    }
    bool changed = !b.active || b.shapeDirty || b.propsDirty || o.isKinematic() != b.kinematic || layer != b.layer ||
                   maskFor(layer) != b.mask || o.mass() != b.mass || o.useGravity() != b.gravity ||
                   o.drag() != b.drag || o.angularDrag() != b.angularDrag || o.constraints() != b.constraints ||
                   ((b.drag > 0 || b.angularDrag > 0) && b.dampingStep != lastFixedDelta);
    b.active = true;
    bool switchPending = !o.isKinematic() && (!b.body || b.body->getInvMass() == 0);
    if (changed) rebuildBody(b);
    if (switchPending && !b.kinematic) b.takePendingMotion();
    if (b.kinematic)
        b.pushes = {};  // only its transform moves it
    else if (b.pushes && b.pushes->any)
        b.applyPushes();
    if (b.kinematic) {
        // Bullet derives the kinematic velocity from the move since the last step. Out of the world (no solid
        // colliders, or its layer touches nothing) nothing reads its pose; a rebuild sets it on joining.
        if (b.inWorld) b.body->setWorldTransform(b.bodyPoseFromEntity());
        return false;
    }
    Vec3 p = e.position();
    Quat q = e.rotation();
    if (!b.written || p != b.writtenPosition || q != b.writtenRotation) {
        // Game code moved the entity (or the body is new): the body jumps there, keeping its velocity.
        b.body->setCenterOfMassTransform(transformOf(p + q * b.com, q));
        b.writtenPosition = p;
        b.writtenRotation = q;
        b.written = true;
    }
    return false;
}

void PhysicsWorld::Impl::syncJoint(JointState& j) {
    Joint& o = j.owner;
    Entity& e = o.entity();
    Rigidbody* ownBody = e.find<Rigidbody>();
    BodyState* a = ownBody ? ownBody->state() : nullptr;
    BodyState* b = nullptr;
    bool wantsConnected = o.connectedBody.anchor() != nullptr;
    if (Rigidbody* r = o.connectedBody.get()) b = r->state();
    bool ready = e.activeInHierarchy() && a && a->inWorld && (!wantsConnected || (b && b->inWorld && b != a));
    if (!ready) {
        if (j.constraint) j.remove();
        return;
    }
    if (j.constraint && j.a == a && j.b == b && j.comA == a->com && (!b || j.comB == b->com)) return;
    j.remove();
    Entity& ea = a->owner.entity();
    if (!j.framed) {
        bool cone = dynamic_cast<ConeTwistJoint*>(&o) != nullptr;
        Vec3 hint = cone ? static_cast<ConeTwistJoint&>(o).swingAxis : Vec3(0, 1, 0);
        if (!cone && std::abs(glm::dot(glm::normalize(o.axis), hint)) > 0.99f) hint = Vec3(1, 0, 0);
        j.frameA = btTransform(basisFrom(o.axis, hint, cone ? 0 : 2), toBt(o.anchor * e.lossyScale()));
        btTransform world = transformOf(ea.position(), ea.rotation()) * j.frameA;
        if (b) {
            Entity& eb = b->owner.entity();
            j.frameB = transformOf(eb.position(), eb.rotation()).inverse() * world;
        } else {
            j.frameB = world;
        }
        j.framed = true;
    }
    btTransform inA = btTransform(btQuaternion::getIdentity(), toBt(-a->com)) * j.frameA;
    btTransform inB = b ? btTransform(btQuaternion::getIdentity(), toBt(-b->com)) * j.frameB : j.frameB;
    if (auto* cone = dynamic_cast<ConeTwistJoint*>(&o)) {
        // Bullet's one-body cone twist puts the world side at the origin, so the world side is a fixed body
        // with the frame fixed when the joint was first made (the hinge does the same).
        btRigidBody& other = b ? b->bt() : btTypedConstraint::getFixedBody();
        auto c = std::make_unique<btConeTwistConstraint>(a->bt(), other, inA, inB);
        c->setLimit(glm::radians(cone->swingSpan1), glm::radians(cone->swingSpan2), glm::radians(cone->twistSpan));
        j.constraint = std::move(c);
    } else {
        auto& hinge = static_cast<HingeJoint&>(o);
        btRigidBody& other = b ? b->bt() : btTypedConstraint::getFixedBody();
        auto c = std::make_unique<btHingeConstraint>(a->bt(), other, inA, inB);
        if (hinge.useLimits) c->setLimit(glm::radians(hinge.minAngle), glm::radians(hinge.maxAngle));
        j.constraint = std::move(c);
    }
    world.addConstraint(j.constraint.get(), !o.enableCollision);
    j.a = a;
    j.b = b;
    j.comA = a->com;
    j.comB = b ? b->com : Vec3(0);
}

void PhysicsWorld::Impl::sync(float fixedDelta) {
    lastFixedDelta = fixedDelta;
    if (scene.gravity != gravity) {
        gravity = scene.gravity;
        world.setGravity(toBt(gravity));
    }
    std::array<std::uint32_t, 32> masks;
    std::copy(std::begin(scene.world().physics().layerMask), std::end(scene.world().physics().layerMask),
              masks.begin());
    const bool sweep = sweepNeeded || sweptEdits != Entity::hierarchyEdits() || sweptMasks != masks;
    if (sweep) {
        sweepNeeded = false;
        sweptEdits = Entity::hierarchyEdits();
        sweptMasks = masks;
        awakeColliders.clear();
        ColliderState* awake = nullptr;
        for (std::size_t i = 0; i < colliders.size(); ++i)
            if (!sweepCollider(*colliders[i], awake)) awakeColliders.push_back(awake);
    } else {
        for (std::size_t i = 0; i < awakeColliders.size(); ++i) syncCollider(*awakeColliders[i]);
    }
    // A collider pass may have changed a body's shape.
    if (sweep || sweepNeeded) {
        awakeBodies.clear();
        for (std::size_t i = 0; i < bodies.size(); ++i)  // one with no state is kinematic and parked
            if (BodyState* b = bodies[i]->state(); b && !syncBody(*b)) awakeBodies.push_back(b);
    } else {
        for (std::size_t i = 0; i < awakeBodies.size(); ++i) syncBody(*awakeBodies[i]);
    }
    for (std::size_t i = 0; i < joints.size(); ++i) syncJoint(*joints[i]);
}

// 5. Events ----------------------------------------------------------------------------------------------------

namespace {

// Triggers and static solids name their collider directly. For a body it is the single solid, or
// the one at Bullet's child index; an index outside the list gives null, and gather skips the
// point.
ColliderState* colliderOf(const ObjectInfo& info, int childIndex) {
    if (info.collider) return info.collider;
    const auto& solids = info.body->solids;
    if (solids.size() == 1) return solids[0];
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < solids.size()) return solids[childIndex];
    return nullptr;
}

}  // namespace

void PhysicsWorld::Impl::gather(std::vector<TouchingPair>& out) const {
    out.clear();
    const PhysicsConfig& config = scene.world().physics();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        auto* ia = static_cast<const ObjectInfo*>(m->getBody0()->getUserPointer());
        auto* ib = static_cast<const ObjectInfo*>(m->getBody1()->getUserPointer());
        if (!ia || !ib) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            float d = pt.getDistance();
            if (d > kStayDistance) continue;
            ColliderState* ca = colliderOf(*ia, pt.m_index0);
            ColliderState* cb = colliderOf(*ib, pt.m_index1);
            if (!ca || !cb || ca == cb || !config.interacts(ca->layer, cb->layer)) continue;
            TouchingPair p;
            Vec3 normal = toGlm(pt.m_normalWorldOnB);  // from b towards a
            if (ca->id < cb->id) {
                p.idA = ca->id, p.idB = cb->id, p.a = ca, p.b = cb, p.normalOnA = normal;
            } else {
                p.idA = cb->id, p.idB = ca->id, p.a = cb, p.b = ca, p.normalOnA = -normal;
            }
            if (d > 0 && !std::binary_search(previous.begin(), previous.end(), p)) continue;
            // The same pair again (another point of the manifold): only the first of a key is kept below anyway.
            if (!out.empty() && out.back().sameKey(p)) continue;
            p.trigger = ca->trigger || cb->trigger;
            p.point = toGlm(pt.getPositionWorldOnB());
            out.push_back(p);
        }
    }
    // In key order, the first found of each key kept: the keys are sorted, not the pairs (which are large).
    struct Key {
        std::uint64_t a, b;
        std::size_t at;
        bool operator<(const Key& o) const { return a != o.a ? a < o.a : b != o.b ? b < o.b : at < o.at; }
    };
    std::vector<Key> keys;
    keys.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) keys.push_back({out[i].idA, out[i].idB, i});
    std::sort(keys.begin(), keys.end());
    std::vector<TouchingPair> sorted;
    sorted.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || keys[i].a != keys[i - 1].a || keys[i].b != keys[i - 1].b)
            sorted.push_back(std::move(out[keys[i].at]));
    out.swap(sorted);
}

namespace {

/// The entities whose components hear about a collider's events: its own and, when its body sits higher up, the
/// body's.
template <class F>
void forEachReceiverEntity(ColliderState& c, F&& f) {
    Entity& own = c.owner.entity();
    f(own);
    if (c.body && &c.body->owner.entity() != &own) f(c.body->owner.entity());
}

/// Whether some receiver of the pair may still be owed its begin: one is waiting, or one was made since.
bool owesABegin(const TouchingPair& p) {
    // Continuing collisions have no stay event, so deliver uses this to leave out those with
    // nothing to tell. A true answer may still lead to no call, since forEachReceiver decides for
    // each component.
    if (!p.waiting.empty()) return true;
    bool newer = false;
    auto check = [&](Entity& e) {
        const auto& list = e.components();  // in creation order, so the last has the highest id
        if (!list.empty() && list.back()->id() > p.heardUpTo) newer = true;
    };
    forEachReceiverEntity(*p.a, check);
    forEachReceiverEntity(*p.b, check);
    return newer;
}

/// Calls f(component, begins) for every started receiver of one side of a pair; `begins` is true for those that
/// have not had the pair's begin yet (all of them on a new pair). Receivers that have not started wait.
template <class F>
void forEachReceiver(ColliderState& c, TouchingPair& p, bool newPair, std::uint64_t heardUpTo, F&& f) {
    forEachReceiverEntity(c, [&](Entity& e) {
        const auto& list = e.components();
        // Indexing and reading the size each time lets a callback add components during the walk.
        // The activity check below is repeated for the same reason: a callback may switch the
        // entity off.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!e.activeInHierarchy()) return;
            Component& comp = *list[i];
            std::uint64_t id = comp.id();
            // The pair's mark rises during the walk while the heardUpTo argument stays as it was
            // before either side was told. With an old mark of 40, meeting id 55 on one side does
            // not make id 47 on the other miss its begin.
            p.heardUpTo = std::max(p.heardUpTo, id);
            auto waiting = std::find(p.waiting.begin(), p.waiting.end(), id);
            bool owed = newPair || id > heardUpTo || waiting != p.waiting.end();
            if (!comp.started()) {
                if (owed && waiting == p.waiting.end()) p.waiting.push_back(id);
                continue;
            }
            // Struck off before the call, so the component gets its begin once.
            if (waiting != p.waiting.end()) p.waiting.erase(waiting);
            f(comp, owed);
        }
    });
}

// Describes the contact from self's side. The caller passes the normal already pointing towards
// self.
Contact contactFor(ColliderState& self, ColliderState& other, Vec3 point, Vec3 normal) {
    Contact c;
    c.collider = Ref<Collider>(other.owner);
    c.thisCollider = Ref<Collider>(self.owner);
    if (other.body) {
        c.rigidbody = Ref<Rigidbody>(other.body->owner);
        c.otherParty = other.body->owner.entityRef();
    } else {
        c.otherParty = other.owner.entityRef();
    }
    c.point = point;
    c.normal = normal;
    return c;
}

}  // namespace

// Matches the pairs of this step with the last and tells the receivers on both sides. A pair that
// has ended is not in the current list and raises no event here.
void PhysicsWorld::Impl::deliver(std::vector<TouchingPair>& current) {
    // Begins of new trigger pairs first, then the continuing ones (stays, and begins owed to late receivers),
    // then collisions.
    struct Delivery {
        // Points into the current list, which must not grow or be reordered until all deliveries
        // are made.
        TouchingPair* pair;
        bool known;
        std::uint64_t heardUpTo;
    };
    std::vector<Delivery> begins, stays, collisions;
    for (TouchingPair& p : current) {
        auto it = std::lower_bound(previous.begin(), previous.end(), p);
        bool known = it != previous.end() && it->sameKey(p);
        if (known) {
            // What the pair still owes is carried over from its previous entry. Taking the list
            // away is fine, as physicsStep replaces the previous pairs straight after, and
            // searches go by id alone.
            p.waiting = std::move(it->waiting);
            p.heardUpTo = it->heardUpTo;
        }
        Delivery d{&p, known, p.heardUpTo};
        if (p.trigger)
            (known ? stays : begins).push_back(d);
        else if (!known || owesABegin(p))
            collisions.push_back(d);
    }
    auto overlaps = [](const Delivery& d, ColliderState& self, Collider& other) {
        forEachReceiver(self, *d.pair, !d.known, d.heardUpTo, [&](Component& c, bool begins) {
            if (begins)
                Scene::invoke(c, "onOverlapBegin", [&] { c.onOverlapBegin(other); });
            else
                Scene::invoke(c, "onOverlapStay", [&] { c.onOverlapStay(other); });
        });
    };
    for (const auto* list : {&begins, &stays})
        for (const Delivery& d : *list) {
            overlaps(d, *d.pair->a, d.pair->b->owner);
            overlaps(d, *d.pair->b, d.pair->a->owner);
        }
    for (const Delivery& d : collisions) {
        TouchingPair& p = *d.pair;
        // Both views are built before any callback runs, and the lambdas below hold references to
        // them, so they must outlive both calls. The stored normal points towards a, hence the
        // minus for b.
        Contact forA = contactFor(*p.a, *p.b, p.point, p.normalOnA);
        Contact forB = contactFor(*p.b, *p.a, p.point, -p.normalOnA);
        auto hit = [](const Contact& contact) {
            return [&contact](Component& c, bool begins) {
                if (begins) Scene::invoke(c, "onCollisionBegin", [&] { c.onCollisionBegin(contact); });
            };
        };
        forEachReceiver(*p.a, p, !d.known, d.heardUpTo, hit(forA));
        forEachReceiver(*p.b, p, !d.known, d.heardUpTo, hit(forB));
    }
}

// 4. The step --------------------------------------------------------------------------------------------------

namespace {
std::chrono::nanoseconds bulletStepTotal{0};  // game thread only
}  // namespace

namespace {
// Bullet uses what its allocator returns without a check (its pools write a free list into it at once), so a
// refused allocation would be dereferenced; thrown instead, it reaches the program's one out-of-memory message.
void* checkedBulletAlloc(std::size_t size) {
    void* p = std::malloc(size);
    if (!p && size != 0) throw std::bad_alloc();
    return p;
}
void bulletFree(void* p) { std::free(p); }

std::unique_ptr<PhysicsWorld::Impl> makeImpl(Scene& scene) {
    static const bool checked = [] {
        btAlignedAllocSetCustom(checkedBulletAlloc, bulletFree);
        return true;
    }();
    (void)checked;
    return std::make_unique<PhysicsWorld::Impl>(scene);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(makeImpl(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float fixedDelta) {
    Impl& w = *impl_;
    if (fixedDelta <= 0) return;
    ++w.steps;
    w.sync(fixedDelta);
    const auto bulletStart = std::chrono::steady_clock::now();
    w.world.stepSimulation(fixedDelta, 0, fixedDelta);
    bulletStepTotal += std::chrono::steady_clock::now() - bulletStart;
    for (BodyState* b : w.awakeBodies)  // a parked body is out of the world
        if (b->inWorld && !b->kinematic) b->writeEntityPose();
    std::vector<TouchingPair> current;
    current.reserve(w.previous.size() + 16);
    w.gather(current);
    w.deliver(current);
    w.previous = std::move(current);
}

std::size_t PhysicsWorld::stepCount() const { return impl_->steps; }
std::size_t PhysicsWorld::touchingPairCount() const { return impl_->previous.size(); }
std::chrono::nanoseconds PhysicsWorld::bulletStepTime() { return bulletStepTotal; }

}  // namespace host
