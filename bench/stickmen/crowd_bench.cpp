// The fighting-stickmen crowd, N = 100, 500, 1000 and 2000 live stickmen of both sides on a 200 x 60 arena floor,
// twice in the same run:
// - game: the shipped templates (content/templates/stickman-friendly and -enemy: a root capsule and twelve bones
//   that are kinematic triggers while alive) with StickmanController and TargetManager through the real frame
//   loop and the physics bridge. Friendlies start on the left, enemies on the right, all just above the floor;
//   they land, register, pair up, run, die together on contact (ragdoll, fade on real time, removal) or reach the
//   staging trigger at the centre and hold a point of their attacking box.
// - raw: the same crowd written directly against Bullet, as a fair minimal program would: the shipped stickman's
//   size (scale 0.35), speed (1.2, locked 0.6) and fade (DeadFadeOutSpeed 1), a rotation-locked dynamic capsule per
//   stickman, the twelve bones out of the world while alive (they touch nothing, as the game's living bones), the
//   same landing order, target walk, run and kill on a contact's first step. At death the bones join as twelve
//   dynamic boxes, with the layer rules of content/physics.yaml: the dead touch the floor, not one another, their
//   own bones or the living; the crowd goes after the game's fade time. No animation is simulated there, which is
//   a cost the game adds.
// Frames of 1/60 s with one physics step of 1/60 s each. Prints, per N, ms per frame over the first 100 frames and
// over all 600, `fair_ratio` (game over raw, all frames), the growth exponents between neighbouring N (log of the
// time ratio over log of the N ratio; 1 is linear), the deaths and survivors of both crowds (they must agree within
// a few deaths: the same fights; the program exits 1 when they do not), and the heap in use per stickman after the
// first frame (what the crowd added to the heap, divided by N; Bullet's fixed pools weigh on it at small N). With
// CROWD_TRACE_DIR set, the game's runs write their event traces there (game-N.trace), to compare the fighting before
// and after a change; the timings of such a run include the trace.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/library.h"
#include "host/core/random.h"
#include "host/core/world.h"
#include "host/physics/physics.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/ui_manager.h"
#include "stickmen/stickman_controller.h"
#include "stickmen/target_manager.h"

namespace {

constexpr int kFrames = 600;
constexpr int kEarly = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kScale = 0.35f;       // the shipped templates' scale
constexpr float kSpeed = 1.2f;        // Speed
constexpr float kLockedSpeed = 0.6f;  // and TargetLockedSpeed
constexpr int kFadeFrames = 60;       // DeadFadeOutSpeed 1 from opacity 1: under 0.01 on the 60th frame
// content/physics.yaml's layers for the raw crowd: the floor (0), the living (13), the dead (11).
constexpr int kFloorGroup = 1 << 0, kLivingGroup = 1 << 13, kDeadGroup = 1 << 11;
constexpr int kFloorMask = kLivingGroup | kDeadGroup, kLivingMask = kFloorGroup | kLivingGroup, kDeadMask = kFloorGroup;

struct Timing {
    double earlyMs = 0, allMs = 0;
    long dead = 0, friendlyAlive = 0, enemyAlive = 0;  // at the end
    double heapBytes = 0;  // heap in use after the first frame, less the heap before the crowd was made
};
struct Result {
    Timing game, raw;
};
std::map<int, Result> results;

/// Start positions: friendlies (even i) on x < 0, enemies (odd i) on x > 0, on a grid 1.5 m apart.
glm::vec3 startPosition(int i) {
    const bool friendly = i % 2 == 0;
    const int k = i / 2;
    const int perRow = 36;
    const float x = 6.0f + 1.5f * static_cast<float>(k / perRow);
    const float z = -26.25f + 1.5f * static_cast<float>(k % perRow);
    return {friendly ? -x : x, 0.02f, z};
}

std::size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

template <class Step>
Timing timeFrames(Step step, std::size_t heapBefore) {
    step();  // the first frame runs the creation and first-frame hooks; not counted
    Timing t;
    t.heapBytes = static_cast<double>(heapInUse()) - static_cast<double>(heapBefore);
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        step();
        if (f + 1 == kEarly)
            t.earlyMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kEarly;
    }
    t.allMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    return t;
}

// ---- the game's components ----------------------------------------------------------------------------------

host::Entity& point(host::Scene& s, const char* name, glm::vec3 p) {
    host::Entity& e = s.createEntity(name);
    e.setPosition(p);
    return e;
}

void BM_Game(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    game::registerAllComponents();
    host::content::Library content(WALLCLASH_CONTENT_DIR);
    host::content::Errors errors;
    const host::content::Site site{"bench", {}, "bench"};
    host::TemplateRef friendly = content.loadTemplate("templates/stickman-friendly", site, errors, false);
    host::TemplateRef enemy = content.loadTemplate("templates/stickman-enemy", site, errors, false);
    if (!friendly || !enemy) {
        state.SkipWithError("the shipped stickman templates did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<host::TestWorld>(kFrame);
        if (!content.loadPhysics(world->physics(), errors)) {
            state.SkipWithError("content/physics.yaml did not load");
            return;
        }
        world->physics().fixedStep = kFrame;
        if (const char* dir = std::getenv("CROWD_TRACE_DIR")) {
            std::string error;
            if (!world->openTrace(std::string(dir) + "/game-" + std::to_string(n) + ".trace", error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        host::Scene& s = world->resetScene("crowd");
        host::Entity& camera = s.createEntity("Main Camera");
        s.setMainCamera(host::Ref<host::Entity>(camera));
        auto& ui = camera.addComponent<game::UiManager>();
        ui.StartScreen = host::Ref<host::Entity>(s.createEntity("StartScreen"));
        ui.WinScreen = host::Ref<host::Entity>(s.createEntity("WinScreen"));
        ui.LoseScreen = host::Ref<host::Entity>(s.createEntity("LoseScreen"));
        ui.LevelCounter = s.createEntity("LevelLabel").addComponent<host::UiText>();
        auto& level = camera.addComponent<game::LevelManager>();
        level.UI = ui;
        level.CellHolder = host::Ref<host::Entity>(s.createEntity("Cells"));
        auto& targets = camera.addComponent<game::TargetManager>();
        targets.FriendlyCastle = host::Ref<host::Entity>(point(s, "FriendlyCastle", {-95, 0, 0}));
        targets.EnemyCastle = host::Ref<host::Entity>(point(s, "EnemyCastle", {95, 0, 0}));
        host::Entity& staging = point(s, "Staging", {0, 0, 0});
        staging.setTag("StickmanSorting");
        auto& trigger = staging.addComponent<host::BoxCollider>();
        trigger.size = {2, 2, 60};
        trigger.center = {0, 1, 0};
        trigger.setTrigger(true);
        targets.StickmanSorting = host::Ref<host::Entity>(staging);
        targets.FriendlyAttackingPosition1 = host::Ref<host::Entity>(point(s, "F1", {80, 0, -20}));
        targets.FriendlyAttackingPosition2 = host::Ref<host::Entity>(point(s, "F2", {90, 0, 20}));
        targets.EnemyAttackingPosition1 = host::Ref<host::Entity>(point(s, "E1", {-90, 0, -20}));
        targets.EnemyAttackingPosition2 = host::Ref<host::Entity>(point(s, "E2", {-80, 0, 20}));
        host::Entity& floor = point(s, "Floor", {0, -0.5f, 0});
        floor.setTag("Ground");
        floor.addComponent<host::BoxCollider>().size = {200, 1, 60};
        s.start();
        const std::size_t heapBefore = heapInUse();
        std::vector<host::Ref<game::StickmanController>> crowd;
        for (int i = 0; i < n; ++i) {
            host::Ref<host::Entity> e =
                s.spawn(i % 2 == 0 ? friendly : enemy, startPosition(i), host::eulerDegrees(0, 90, 0));
            crowd.push_back(e->getComponent<game::StickmanController>());
        }
        state.ResumeTiming();
        Timing t = timeFrames([&] { world->step(); }, heapBefore);
        state.PauseTiming();
        for (int i = 0; i < n; ++i) {
            const game::StickmanController* c = crowd[i].get();
            if (!c || c->dead)
                ++t.dead;
            else
                (i % 2 == 0 ? t.friendlyAlive : t.enemyAlive) += 1;
        }
        results[n].game = t;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] = results[n].game.allMs;
}

// ---- directly against Bullet --------------------------------------------------------------------------------

/// One bone of the shipped figure at scale 1: its offset from the root (metres, standing pose) and half extents.
struct Bone {
    btVector3 offset, half;
};
const Bone kBones[12] = {
    {{0, 0.95f, 0}, {0.15f, 0.1f, 0.1f}},        {{0, 1.2f, 0}, {0.11f, 0.15f, 0.075f}},
    {{0, 1.5f, 0}, {0.17f, 0.15f, 0.09f}},       {{0, 1.83f, 0}, {0.12f, 0.13f, 0.12f}},
    {{-0.22f, 1.37f, 0}, {0.04f, 0.15f, 0.04f}}, {{-0.22f, 1.08f, 0}, {0.035f, 0.14f, 0.035f}},
    {{0.22f, 1.37f, 0}, {0.04f, 0.15f, 0.04f}},  {{0.22f, 1.08f, 0}, {0.035f, 0.14f, 0.035f}},
    {{-0.1f, 0.68f, 0}, {0.05f, 0.225f, 0.05f}}, {{-0.1f, 0.23f, 0}, {0.045f, 0.225f, 0.045f}},
    {{0.1f, 0.68f, 0}, {0.05f, 0.225f, 0.05f}},  {{0.1f, 0.23f, 0}, {0.045f, 0.225f, 0.045f}},
};

void BM_Raw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t heapBefore = heapInUse();
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        // The bridge's solver settings: the same simulation, not a cheaper one.
        world.getSolverInfo().m_numIterations = host::physics::SolverSettings::passes;
        auto likeTheBridge = [](btRigidBody& body) {
            if (!host::physics::SolverSettings::gyroscopicTerm)
                body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        };
        btBoxShape floorShape(btVector3(100, 0.5f, 30));
        btCollisionObject floorObject;
        floorObject.setCollisionShape(&floorShape);
        floorObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floorObject.setUserIndex(-1);
        world.addCollisionObject(&floorObject, kFloorGroup, kFloorMask);
        // The template's capsule: radius 0.25, height 1.8 with the caps, centre 0.9 up, all scaled.
        const float centreY = 0.9f * kScale;
        btCapsuleShape capsule(0.25f * kScale, (1.8f - 0.5f) * kScale);
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btBoxShape>> boneShapes;
        std::vector<btVector3> boneInertia;
        for (const Bone& b : kBones) {
            boneShapes.push_back(std::make_unique<btBoxShape>(b.half * kScale));
            btVector3 bi;
            boneShapes.back()->calculateLocalInertia(0.5f, bi);
            boneInertia.push_back(bi);
        }

        struct Stickman {
            std::unique_ptr<btRigidBody> body;
            std::vector<std::unique_ptr<btRigidBody>> limp;  // the bones after death
            bool friendly = false, picked = false, dead = false, grounded = false, staged = false, gone = false;
            int target = -1;  // another stickman; -1 the castle
            int deadFrames = 0;
            glm::vec3 attackAt{0};
            glm::vec3 facing{1, 0, 0};  // the spawn rotation's forward
            bool inStaging = false;
        };
        std::vector<Stickman> crowd(n);
        std::vector<int> friendlies, enemies;  // registered and alive, in landing order
        for (int i = 0; i < n; ++i) {
            Stickman& m = crowd[i];
            m.friendly = i % 2 == 0;
            glm::vec3 p = startPosition(i);
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &capsule, inertia);
            ci.m_startWorldTransform.setOrigin(btVector3(p.x, p.y + centreY, p.z));
            m.body = std::make_unique<btRigidBody>(ci);
            likeTheBridge(*m.body);
            m.body->setAngularFactor(btVector3(0, 0, 0));
            m.body->setActivationState(DISABLE_DEACTIVATION);
            m.body->setUserIndex(i);
            world.addRigidBody(m.body.get(), kLivingGroup, kLivingMask);
        }
        auto feet = [&](int i) {
            const btVector3& o = crowd[i].body->getWorldTransform().getOrigin();
            return glm::vec3(o.x(), o.y() - centreY, o.z());
        };
        constexpr int kLimpBone = -2;
        auto kill = [&](int i) {
            Stickman& m = crowd[i];
            if (m.dead) return;
            m.dead = true;
            // The capsule moves to the dead layer; the bones join the world where the figure stands.
            world.removeRigidBody(m.body.get());
            world.addRigidBody(m.body.get(), kDeadGroup, kDeadMask);
            const btVector3 at = m.body->getWorldTransform().getOrigin() - btVector3(0, centreY, 0);
            for (int b = 0; b < 12; ++b) {
                btRigidBody::btRigidBodyConstructionInfo ci(0.5f, nullptr, boneShapes[b].get(), boneInertia[b]);
                ci.m_startWorldTransform.setOrigin(at + kBones[b].offset * kScale);
                auto limp = std::make_unique<btRigidBody>(ci);
                likeTheBridge(*limp);
                limp->setActivationState(DISABLE_DEACTIVATION);
                limp->setUserIndex(kLimpBone);
                world.addRigidBody(limp.get(), kDeadGroup, kDeadMask);
                m.limp.push_back(std::move(limp));
            }
            if (m.target >= 0 && !crowd[m.target].dead) crowd[m.target].picked = false;
            std::erase(m.friendly ? friendlies : enemies, i);
        };
        host::Random random(1);  // the test world's generator and seed: the same attacking points
        auto pick = [&](int i) {
            Stickman& m = crowd[i];
            if (m.friendly) return;
            for (int f : friendlies)
                if (!crowd[f].picked) {
                    m.target = f;
                    crowd[f].picked = true;
                    crowd[f].target = i;
                    m.staged = false;
                    return;
                }
        };
        // Touching pairs of the previous step, so that a kill needs a contact's first step, as the game's
        // collision-begin does.
        std::vector<std::uint64_t> touching, touchingBefore;
        std::vector<int> landed;
        auto frame = [&] {
            for (int i = 0; i < n; ++i) {
                Stickman& m = crowd[i];
                if (m.gone) continue;
                if (m.dead) {
                    if (++m.deadFrames == kFadeFrames) {
                        world.removeRigidBody(m.body.get());
                        for (auto& o : m.limp) world.removeRigidBody(o.get());
                        m.gone = true;
                    }
                    continue;
                }
                const glm::vec3 here = feet(i);
                if (m.target >= 0 && crowd[m.target].dead) {
                    m.target = -1;
                    pick(i);
                }
                if (!m.grounded) continue;
                // As the game's controller: a runner's velocity follows the facing it took on the previous
                // frame, then it turns to its aim (a stickman, or the staging point for the castle-bound); a
                // staged one walks straight to its point of the attacking box, facing the castle.
                auto toward = [&](glm::vec3 p) {
                    const glm::vec3 d = p - here;
                    const float len = glm::length(d);
                    return len > 1e-6f ? d / len : glm::vec3(0);
                };
                glm::vec3 v;
                if (m.staged) {
                    v = toward(m.attackAt) * kLockedSpeed;
                    const glm::vec3 castle(m.friendly ? 95.0f : -95.0f, here.y, 0.0f);
                    m.facing = toward(castle);
                } else {
                    v = m.facing * kSpeed;
                    m.facing = toward(m.target >= 0 ? feet(m.target) : glm::vec3(0));
                }
                m.body->setLinearVelocity(btVector3(v.x, v.y, v.z));
            }
            world.stepSimulation(kFrame, 0, kFrame);
            touching.clear();
            landed.clear();
            const int manifolds = dispatcher.getNumManifolds();
            for (int k = 0; k < manifolds; ++k) {
                btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(k);
                bool touches = false;
                for (int c = 0; c < mf->getNumContacts() && !touches; ++c)
                    touches = mf->getContactPoint(c).getDistance() <= 0;
                if (!touches) continue;
                const int a = mf->getBody0()->getUserIndex(), b = mf->getBody1()->getUserIndex();
                if (a == kLimpBone || b == kLimpBone) continue;  // the dead hear no contacts
                if (a < 0 || b < 0) {                            // the floor
                    const int s = a < 0 ? b : a;
                    if (s >= 0 && !crowd[s].grounded && !crowd[s].dead) landed.push_back(s);
                    continue;
                }
                if (crowd[a].dead || crowd[b].dead) continue;
                touching.push_back(static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b));
            }
            // Landings register in the game's order, by spawn order. A landing friendly is offered to the enemies
            // bound for the castle first and then takes the enemy castle as its own target, as the game's does: a
            // friendly picked at its own landing runs for the castle while its enemy chases it.
            std::sort(landed.begin(), landed.end());
            for (int s : landed) {
                crowd[s].grounded = true;
                if (crowd[s].friendly) {
                    friendlies.push_back(s);
                    for (int e : enemies)
                        if (crowd[e].target < 0) pick(e);
                    crowd[s].target = -1;
                } else {
                    enemies.push_back(s);
                    pick(s);
                }
            }
            // The staging box (2 wide at x = 0) met by the capsule: on entering it, a castle-bound stickman draws
            // its point of the attacking box, in the game's order (x, y, z from the two corners).
            for (int i = 0; i < n; ++i) {
                Stickman& m = crowd[i];
                if (m.dead) continue;
                const bool inside = std::abs(feet(i).x) < 1.0f + 0.25f * kScale;
                if (inside && !m.inStaging && m.target < 0 && m.grounded) {
                    m.staged = true;
                    const float x = m.friendly ? random.range(80.0f, 90.0f) : random.range(-90.0f, -80.0f);
                    const float y = random.range(0.0f, 0.0f);
                    const float z = random.range(-20.0f, 20.0f);
                    m.attackAt = {x, y, z};
                }
                m.inStaging = inside;
            }
            std::sort(touching.begin(), touching.end());
            for (std::uint64_t key : touching) {
                if (std::binary_search(touchingBefore.begin(), touchingBefore.end(), key)) continue;
                const int a = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffffu);
                if (crowd[a].friendly == crowd[b].friendly || crowd[a].dead || crowd[b].dead) continue;
                if (crowd[a].target == b || crowd[b].target == a) {
                    kill(b);
                    kill(a);
                }
            }
            std::swap(touching, touchingBefore);
        };
        state.ResumeTiming();
        Timing t = timeFrames(frame, heapBefore);
        state.PauseTiming();
        for (Stickman& m : crowd) {
            t.dead += m.dead;
            if (!m.dead) (m.friendly ? t.friendlyAlive : t.enemyAlive) += 1;
            if (m.gone) continue;
            world.removeRigidBody(m.body.get());
            for (auto& o : m.limp) world.removeRigidBody(o.get());
        }
        world.removeCollisionObject(&floorObject);
        results[n].raw = t;
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] = results[n].raw.allMs;
}

BENCHMARK(BM_Game)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

double exponent(double t0, double t1, int n0, int n1) { return std::log(t1 / t0) / std::log(double(n1) / n0); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nstickmen crowd, frames of 1/60 s: ms per frame (first %d frames / all %d); game and the fair raw "
        "Bullet crowd; goal at N = 1000: fair_ratio <= 0.8, growth 1000 to 2000 <= 2.2 times\n",
        kEarly, kFrames);
    std::printf(
        "| N | game ms | raw ms | fair_ratio | early ratio | growth game | growth raw | dead game/raw | survivors "
        "f+e game/raw | same fights | KiB/man game/raw |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    const Result* previous = nullptr;
    int previousN = 0;
    bool allSame = true;
    for (auto& [n, r] : results) {
        if (r.game.allMs <= 0 || r.raw.allMs <= 0) continue;
        char growthGame[32] = "", growthRaw[32] = "";
        if (previous) {
            std::snprintf(growthGame, sizeof growthGame, "%.2f/%.2f",
                          exponent(previous->game.earlyMs, r.game.earlyMs, previousN, n),
                          exponent(previous->game.allMs, r.game.allMs, previousN, n));
            std::snprintf(growthRaw, sizeof growthRaw, "%.2f/%.2f",
                          exponent(previous->raw.earlyMs, r.raw.earlyMs, previousN, n),
                          exponent(previous->raw.allMs, r.raw.allMs, previousN, n));
        }
        // The two Bullet set-ups differ in small ways (the game's capsule sits in its body off the centre of mass),
        // so contacts drift by a frame or two and a late fight may end just past the last frame: the same fights
        // allow a difference of four deaths or a tenth, whichever is more, on each side.
        auto near = [](long a, long b) { return std::abs(a - b) <= std::max(4L, std::max(a, b) / 10); };
        const bool same = near(r.game.dead, r.raw.dead) && near(r.game.friendlyAlive, r.raw.friendlyAlive) &&
                          near(r.game.enemyAlive, r.raw.enemyAlive);
        allSame = allSame && same;
        std::printf(
            "| %d | %.2f/%.2f | %.2f/%.2f | %.2f | %.2f | %s | %s | %ld/%ld | %ld+%ld/%ld+%ld | %s | %.1f/%.1f |\n", n,
            r.game.earlyMs, r.game.allMs, r.raw.earlyMs, r.raw.allMs, r.game.allMs / r.raw.allMs,
            r.game.earlyMs / r.raw.earlyMs, growthGame, growthRaw, r.game.dead, r.raw.dead, r.game.friendlyAlive,
            r.game.enemyAlive, r.raw.friendlyAlive, r.raw.enemyAlive, same ? "yes" : "NO",
            r.game.heapBytes / 1024.0 / n, r.raw.heapBytes / 1024.0 / n);
        previous = &r;
        previousN = n;
    }
    if (!allSame) {
        std::printf("the two crowds fought different fights: the comparison does not hold\n");
        return 1;
    }
    return 0;
}
