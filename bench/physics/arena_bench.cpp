// The "arena" physics workload, once through our components and once written directly against Bullet, in the
// same run: N rotation-locked capsules on a 200 x 1 x 60 ground chase the nearest living capsule of the other
// half at 4 m/s, two 10 x 4 x 60 trigger zones count the other half's capsules inside them every step, and two
// capsules of opposite halves that begin to touch are both removed. 600 steps of 1/50 s. Prints ms per step and
// the bridge/raw ratio at the end.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "host/core/world.h"
#include "host/physics/physics.h"

namespace {

constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 50.0f;
constexpr float kSpeed = 4.0f;

// One row of the final table, filled half by BM_Bridge and half by BM_Raw. The defaults mark a
// half that has not run: main prints a row only when both times are above zero, so a filtered run
// that skips one side prints no ratio.
struct Result {
    double bridgeMs = 0, rawMs = 0;
    long bridgeAlive = -1, rawAlive = -1;
};
// Keyed by the capsule count N, the value both benchmarks share; being an ordered map, it also
// gives the table its ascending order.
std::map<int, Result> results;

/// Start positions: half on x < 0, half on x > 0, on a grid over the ground.
glm::vec3 startPosition(int i, int n) {
    // k counts within a half. With n = 1000, i = 500 gives k = 0 at (10, 0.9, -28.5); i = 999
    // gives k = 499, whose 24 full rows wrap x back to 10 and lift it to the second layer, at (10,
    // 2.9, 28.5). An odd n puts the extra capsule on the right.
    int half = n / 2;
    bool left = i < half;
    int k = left ? i : i - half;
    int perRow = 20;
    // The 24 columns end at x = 79, short of the trigger zones, which begin at 85, so no capsule
    // starts inside one.
    float x = 10.0f + 3.0f * static_cast<float>(k / perRow % 24);
    float z = -28.5f + 3.0f * static_cast<float>(k % perRow);
    // 0.9 is half the capsule's full height, so the first layer stands exactly on the ground's top
    // at y = 0.
    float y = 0.9f + 2.0f * static_cast<float>(k / (perRow * 24));
    return {left ? -x : x, y, z};
}

/// Index of the nearest living capsule of the other half, or -1.
template <class Pos>
int nearestOther(int self, bool left, const std::vector<char>& alive, const std::vector<char>& isLeft, Pos pos) {
    glm::vec3 p = pos(self);
    int best = -1;
    float bestD = 1e30f;
    for (int j = 0; j < static_cast<int>(alive.size()); ++j) {
        // The half test also rules out the caller itself. The dead are skipped before pos is
        // called, so pos need not have a current position for them.
        if (!alive[j] || isLeft[j] == left) continue;
        glm::vec3 d = pos(j) - p;
        float dd = d.x * d.x + d.z * d.z;
        // Distances are squared and ignore height; the strict comparison gives a tie to the lower
        // index.
        if (dd < bestD) bestD = dd, best = j;
    }
    return best;
}

// ---- through the bridge --------------------------------------------------------------------------------------

struct Arena;

// One capsule's behaviour. The pointers are borrowed: the Arena and the body must outlive every
// tick, and index must match the capsule's slot in the Arena's vectors.
struct Fighter : host::Component {
    Arena* arena = nullptr;
    int index = 0;
    bool left = false;
    host::Rigidbody* body = nullptr;
    void onPhysicsTick() override;
    void onCollisionBegin(const host::Contact& c) override;
};

// Counts one step at a time: the tick clears the figure and the overlap callbacks build it up
// again, so it relies on the tick coming before the step's overlaps. Both begin and stay count, as
// a capsule's first step inside is reported by the former and later ones by the latter.
struct Zone : host::Component {
    bool countsLeft = false;
    int inside = 0;
    void onPhysicsTick() override { inside = 0; }
    void onOverlapBegin(host::Collider& other) override { count(other); }
    void onOverlapStay(host::Collider& other) override { count(other); }
    void count(host::Collider& other) {
        if (auto* f = other.entity().find<Fighter>(); f && f->left == countsLeft) ++inside;
    }
};

// State shared by the Referee and all Fighters, each vector indexed by capsule number. Once
// alive[i] is 0 the entity has been handed to destroy, so entities[i] must not be followed any
// more; positions[i] then just keeps its last value.
struct Arena {
    std::vector<char> alive, isLeft;
    std::vector<host::Entity*> entities;
    std::vector<glm::vec3> positions;  // this step's, taken once by the Referee
    glm::vec3 pos(int i) const { return positions[i]; }
};

/// Created before the fighters, so its physics tick runs first: one position read per capsule per step.
struct Referee : host::Component {
    Arena* arena = nullptr;
    void onPhysicsTick() override {
        for (std::size_t i = 0; i < arena->entities.size(); ++i)
            if (arena->alive[i]) arena->positions[i] = arena->entities[i]->position();
    }
};

void Fighter::onPhysicsTick() {
    int t = nearestOther(index, left, arena->alive, arena->isLeft, [&](int j) { return arena->pos(j); });
    // Starts from the current velocity so that the vertical part, where gravity acts, survives;
    // only x and z are replaced. With no opponent left the velocity goes back unchanged.
    glm::vec3 v = body->velocity();
    if (t >= 0) {
        glm::vec3 d = arena->pos(t) - arena->pos(index);
        d.y = 0;
        float len = glm::length(d);
        // Scales the offset to kSpeed: (3, 0, 4) has length 5, is multiplied by 0.8 and becomes
        // (2.4, 0, 3.2). The guard avoids dividing by zero when one capsule is directly above the
        // other.
        if (len > 1e-5f) d *= kSpeed / len;
        v.x = d.x, v.z = d.z;
    }
    body->setVelocity(v);
}

void Fighter::onCollisionBegin(const host::Contact& c) {
    auto* other = c.otherParty ? c.otherParty->find<Fighter>() : nullptr;
    // Contacts with the ground or with the same half end here. The alive tests make a pair count
    // once even if both fighters are told of the contact, and stop a capsule that meets two
    // opponents in one step from removing both.
    if (!other || other->left == left || !arena->alive[index] || !arena->alive[other->index]) return;
    arena->alive[index] = arena->alive[other->index] = 0;
    scene().destroy(entity());
    scene().destroy(other->entity());
}

void BM_Bridge(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    host::physics::registerComponents();
    for (auto _ : state) {
        state.PauseTiming();
        // The frame and the physics use the same step length, so that step(kSteps) below stands
        // for as many physics steps as the raw loop runs.
        auto world = std::make_unique<host::TestWorld>(kStep);
        world->physics().fixedStep = kStep;
        host::Scene& scene = world->resetScene("arena");
        Arena arena;
        arena.alive.assign(n, 1);
        arena.isLeft.resize(n);
        arena.positions.resize(n);
        // Must stay ahead of the capsules' creation: the fighters read the positions this
        // component writes in the same tick.
        scene.createEntity("Referee").addComponent<Referee>().arena = &arena;
        host::Entity& ground = scene.createEntity("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<host::BoxCollider>().size = {200, 1, 60};
        for (int side = 0; side < 2; ++side) {
            host::Entity& z = scene.createEntity(side ? "RightZone" : "LeftZone");
            z.setPosition({side ? 90.0f : -90.0f, 2, 0});
            auto& box = z.addComponent<host::BoxCollider>();
            box.size = {10, 4, 60};
            box.setTrigger(true);
            z.addComponent<Zone>().countsLeft = side == 1;  // the right zone counts attackers from the left
        }
        for (int i = 0; i < n; ++i) {
            host::Entity& e = scene.createEntity("Capsule");
            e.setPosition(startPosition(i, n));
            auto& cap = e.addComponent<host::CapsuleCollider>();
            cap.radius = 0.3f;
            cap.height = 1.8f;
            auto& rb = e.addComponent<host::Rigidbody>();
            rb.setConstraints(host::Constraints::FreezeRotation);
            auto& f = e.addComponent<Fighter>();
            f.arena = &arena;
            f.index = i;
            // The same split as in startPosition; the two must agree, or capsules would start
            // among their own targets.
            f.left = i < n / 2;
            f.body = &rb;
            arena.isLeft[i] = f.left;
            arena.entities.push_back(&e);
        }
        scene.start();
        world->step();  // first-frame hooks and the first step; not counted
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        world->step(kSteps);
        auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        // A mean over the whole run: the crowd shrinks as pairs are removed, so later steps are
        // cheaper than early ones.
        results[n].bridgeMs = std::chrono::duration<double, std::milli>(t1 - t0).count() / kSteps;
        long alive = 0;
        for (char a : arena.alive) alive += a;
        results[n].bridgeAlive = alive;
        // Ends the world while arena still exists, since its components point into it, and keeps
        // the teardown out of the timing.
        world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = results[n].bridgeMs;
}

// ---- directly against Bullet ---------------------------------------------------------------------------------

void BM_Raw(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        // The bridge's solver settings: the same simulation, not a cheaper one.
        world.getSolverInfo().m_numIterations = host::physics::SolverSettings::passes;

        // Bullet takes half extents, so this is the same 200 x 1 x 60 box as the bridge's ground.
        btBoxShape groundShape(btVector3(100, 0.5f, 30));
        btCollisionObject groundObj;
        groundObj.setCollisionShape(&groundShape);
        groundObj.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        groundObj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Static objects are filtered out against each other, so the ground and the zones never
        // form pairs among themselves.
        world.addCollisionObject(&groundObj, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

        btBoxShape zoneShape(btVector3(5, 2, 30));
        btCollisionObject zones[2];
        int zoneCount[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            zones[side].setCollisionShape(&zoneShape);
            zones[side].setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(side ? 90.0f : -90.0f, 2, 0)));
            zones[side].setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                          btCollisionObject::CF_STATIC_OBJECT);
            zones[side].setUserIndex(-1 - side);
            world.addCollisionObject(&zones[side], btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }

        // Bullet's capsule height leaves out the round ends: 1.2 + 2 x 0.3 gives the 1.8 used
        // above.
        btCapsuleShape capsule(0.3f, 1.2f);
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        std::vector<char> alive(n, 1), isLeft(n), counted(n, 0);
        for (int i = 0; i < n; ++i) {
            glm::vec3 p = startPosition(i, n);
            // No motion state is given, so the start position goes into the construction info and
            // positions are later read from the body's world transform.
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &capsule, inertia);
            ci.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            auto b = std::make_unique<btRigidBody>(ci);
            if (!host::physics::SolverSettings::gyroscopicTerm)
                b->setFlags(b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            // Zero angular factor is the counterpart of FreezeRotation.
            b->setAngularFactor(btVector3(0, 0, 0));
            // Keeps bodies from falling asleep; setting a velocity does not wake a sleeping Bullet
            // body.
            b->setActivationState(DISABLE_DEACTIVATION);
            b->setUserIndex(i);
            world.addRigidBody(b.get());
            isLeft[i] = i < n / 2;
            bodies.push_back(std::move(b));
        }
        // Reads Bullet directly, without a per-step copy. The chase loop changes velocities only,
        // so every capsule still chooses from the same positions.
        auto pos = [&](int j) {
            const btVector3& o = bodies[j]->getWorldTransform().getOrigin();
            return glm::vec3(o.x(), o.y(), o.z());
        };
        std::vector<int> doomed;
        auto step = [&] {
            for (int i = 0; i < n; ++i) {
                if (!alive[i]) continue;
                int t = nearestOther(i, isLeft[i], alive, isLeft, pos);
                btVector3 v = bodies[i]->getLinearVelocity();
                if (t >= 0) {
                    glm::vec3 d = pos(t) - pos(i);
                    d.y = 0;
                    float len = glm::length(d);
                    if (len > 1e-5f) d *= kSpeed / len;
                    v.setX(d.x), v.setZ(d.z);
                }
                bodies[i]->setLinearVelocity(v);
            }
            // Zero substeps makes Bullet advance by exactly the time given, in one step, with no
            // accumulator or interpolation.
            world.stepSimulation(kStep, 0, kStep);
            zoneCount[0] = zoneCount[1] = 0;
            std::fill(counted.begin(), counted.end(), 0);
            doomed.clear();
            int m = dispatcher.getNumManifolds();
            for (int k = 0; k < m; ++k) {
                btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(k);
                int a = mf->getBody0()->getUserIndex(), b = mf->getBody1()->getUserIndex();
                bool touching = false;
                // A manifold can outlive or precede real contact, holding points still a small gap
                // apart; only a distance of zero or less counts as touching.
                for (int c = 0; c < mf->getNumContacts() && !touching; ++c)
                    touching = mf->getContactPoint(c).getDistance() <= 0;
                if (!touching) continue;
                if (a < 0 || b < 0) {  // a zone and a capsule
                    int zone = a < 0 ? -1 - a : -1 - b;
                    int cap = a < 0 ? b : a;
                    if (cap >= 0 && isLeft[cap] == (zone == 1) && !(counted[cap] & (1 << zone))) {
                        counted[cap] |= 1 << zone;
                        ++zoneCount[zone];
                    }
                    continue;
                }
                if (isLeft[a] != isLeft[b] && alive[a] && alive[b]) {
                    // The flags drop at once, so a capsule found in several manifolds is paired
                    // only once. Removal waits until the loop is over, because taking a body out
                    // of the world releases its manifolds and would reorder the list being walked.
                    alive[a] = alive[b] = 0;
                    doomed.push_back(a);
                    doomed.push_back(b);
                }
            }
            for (int d : doomed) world.removeRigidBody(bodies[d].get());
            // Nothing else reads the counts, so this keeps the compiler from dropping the work
            // behind them.
            benchmark::DoNotOptimize(zoneCount);
        };
        step();  // matches the bridge's uncounted first step
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (int s = 0; s < kSteps; ++s) step();
        auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        results[n].rawMs = std::chrono::duration<double, std::milli>(t1 - t0).count() / kSteps;
        // Here left means remaining, not the left half.
        long left = 0;
        for (char a : alive) left += a;
        results[n].rawAlive = left;
        // The bodies, zones and ground are declared after the world and so die before it, while
        // Bullet's world destructor still visits whatever it contains. Those removed during the
        // run are skipped.
        for (int i = 0; i < n; ++i)
            if (alive[i]) world.removeRigidBody(bodies[i].get());
        for (auto& z : zones) world.removeCollisionObject(&z);
        world.removeCollisionObject(&groundObj);
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = results[n].rawMs;
}

// One iteration is already a whole 600-step run, and results keeps only the latest run for each N.
// Both lists need the same sizes for the table to pair them.
BENCHMARK(BM_Bridge)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\narena, %d steps of 1/50 s: ms per step\n%6s %10s %10s %8s %14s\n", kSteps, "N", "bridge", "raw",
                "ratio", "alive (b/r)");
    for (auto& [n, r] : results)
        if (r.bridgeMs > 0 && r.rawMs > 0)
            std::printf("%6d %10.3f %10.3f %8.2f %7ld/%ld\n", n, r.bridgeMs, r.rawMs, r.bridgeMs / r.rawMs,
                        r.bridgeAlive, r.rawAlive);
    return 0;
}
