// The fighting-stickmen crowd, N = 100, 500, 1000 and 2000 live stickmen of both sides on a 200 x 60 arena floor,
// twice in the same run:
// - game: the shipped templates (content/templates/stickman-friendly and -enemy: a root capsule and twelve bones
//   that are kinematic triggers while alive) with StickmanController and TargetManager through the real frame
//   loop and the physics bridge. Friendlies start on the left, enemies on the right, all just above the floor;
//   they land, register, pair up, run, die together on contact (ragdoll, fade on real time, removal) or reach the
//   staging trigger at the centre and hold a point of their attacking box.
// - raw: the same crowd against Bullet directly: a rotation-locked dynamic capsule per stickman, its twelve bones
//   as kinematic objects without contact response in the broadphase (moved with the root every step, in a filter
//   group that pairs with nothing), the same target walk, run and contact kill. At death the bones go limp as the
//   game's do: twelve dynamic boxes that collide with everything, left with the capsule for the game's fade time,
//   then removed. No animation is simulated there, which is the cost the game adds.
// Frames of 1/60 s with one physics step of 1/60 s each. Prints ms per frame over the first 100 frames and over
// all 600, the game/raw ratio and the growth exponents between neighbouring N over both spans (log of the time
// ratio over log of the N ratio; 1 is linear), and the heap in use per stickman after the first frame (what the crowd
// added to the heap, divided by N; Bullet's fixed pools weigh on it at small N).
// With CROWD_TRACE_DIR set, the game's runs write their event traces there (game-N.trace), to compare the fighting
// before and after a change; the timings of such a run include the trace.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/library.h"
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
constexpr float kSpeed = 3.0f;        // the shipped templates' Speed
constexpr float kLockedSpeed = 1.5f;  // and TargetLockedSpeed
constexpr int kFadeFrames = 75;       // DeadFadeOutSpeed 0.8: opacity under 0.01 after 1.24 s

struct Timing {
    double earlyMs = 0, allMs = 0;
    long dead = 0;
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
        for (auto& c : crowd) t.dead += !c || c->dead;
        results[n].game = t;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] = results[n].game.allMs;
}

// ---- directly against Bullet --------------------------------------------------------------------------------

/// One bone of the shipped figure: its offset from the root (metres, standing pose) and half extents.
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
        btBoxShape floorShape(btVector3(100, 0.5f, 30));
        btCollisionObject floorObject;
        floorObject.setCollisionShape(&floorShape);
        floorObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floorObject.setUserIndex(-1);
        world.addCollisionObject(&floorObject, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btCapsuleShape capsule(0.25f, 1.3f);
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btBoxShape>> boneShapes;
        for (const Bone& b : kBones) boneShapes.push_back(std::make_unique<btBoxShape>(b.half));
        constexpr int kBoneGroup = 64;

        struct Stickman {
            std::unique_ptr<btRigidBody> body;
            std::vector<std::unique_ptr<btCollisionObject>> bones;
            std::vector<std::unique_ptr<btRigidBody>> limp;  // the bones after death
            bool friendly = false, picked = false, dead = false, grounded = false, staged = false, gone = false;
            int target = -1;  // another stickman; -1 the castle
            int deadFrames = 0;
            glm::vec3 attackAt{0};
        };
        std::vector<Stickman> crowd(n);
        std::vector<int> friendlies;
        for (int i = 0; i < n; ++i) {
            Stickman& m = crowd[i];
            m.friendly = i % 2 == 0;
            glm::vec3 p = startPosition(i);
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &capsule, inertia);
            ci.m_startWorldTransform.setOrigin(btVector3(p.x, p.y + 0.9f, p.z));
            m.body = std::make_unique<btRigidBody>(ci);
            m.body->setAngularFactor(btVector3(0, 0, 0));
            m.body->setActivationState(DISABLE_DEACTIVATION);
            m.body->setUserIndex(i);
            world.addRigidBody(m.body.get());
            for (int b = 0; b < 12; ++b) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(boneShapes[b].get());
                o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
                o->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z) + kBones[b].offset));
                world.addCollisionObject(o.get(), kBoneGroup, 0);
                m.bones.push_back(std::move(o));
            }
        }
        auto feet = [&](int i) {
            const btVector3& o = crowd[i].body->getWorldTransform().getOrigin();
            return glm::vec3(o.x(), o.y() - 0.9f, o.z());
        };
        std::vector<btVector3> boneInertia;
        for (auto& shape : boneShapes) {
            btVector3 bi;
            shape->calculateLocalInertia(0.5f, bi);
            boneInertia.push_back(bi);
        }
        constexpr int kLimpBone = -2;
        auto kill = [&](int i) {
            Stickman& m = crowd[i];
            if (m.dead) return;
            m.dead = true;
            for (int b = 0; b < 12; ++b) {
                world.removeCollisionObject(m.bones[b].get());
                btRigidBody::btRigidBodyConstructionInfo ci(0.5f, nullptr, boneShapes[b].get(), boneInertia[b]);
                ci.m_startWorldTransform = m.bones[b]->getWorldTransform();
                auto limp = std::make_unique<btRigidBody>(ci);
                limp->setActivationState(DISABLE_DEACTIVATION);
                limp->setUserIndex(kLimpBone);
                world.addRigidBody(limp.get());
                m.limp.push_back(std::move(limp));
            }
            if (m.target >= 0 && !crowd[m.target].dead) crowd[m.target].picked = false;
            if (m.friendly) std::erase(friendlies, i);
        };
        std::uint32_t seed = 1;
        auto draw = [&](float a, float b) {
            seed = seed * 1664525u + 1013904223u;
            return a + (b - a) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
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
                glm::vec3 aim{0, 0, 0};
                float speed = kSpeed;
                if (m.target >= 0) {
                    aim = feet(m.target);
                } else if (m.staged) {
                    aim = m.attackAt;
                    speed = kLockedSpeed;
                } else if (std::abs(here.x) < 1.0f) {
                    m.staged = true;
                    m.attackAt = m.friendly ? glm::vec3(draw(80, 90), 0, draw(-20, 20))
                                            : glm::vec3(draw(-90, -80), 0, draw(-20, 20));
                }
                glm::vec3 d = aim - here;
                d.y = 0;
                const float len = glm::length(d);
                btVector3 v = m.body->getLinearVelocity();
                if (m.grounded && len > 1e-5f) v = btVector3(d.x, 0, d.z) * (speed / len);
                m.body->setLinearVelocity(v);
                for (int b = 0; b < 12; ++b)
                    m.bones[b]->setWorldTransform(
                        btTransform(btQuaternion::getIdentity(), btVector3(here.x, here.y, here.z) + kBones[b].offset));
            }
            world.stepSimulation(kFrame, 0, kFrame);
            const int manifolds = dispatcher.getNumManifolds();
            for (int k = 0; k < manifolds; ++k) {
                btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(k);
                bool touching = false;
                for (int c = 0; c < mf->getNumContacts() && !touching; ++c)
                    touching = mf->getContactPoint(c).getDistance() <= 0;
                if (!touching) continue;
                const int a = mf->getBody0()->getUserIndex(), b = mf->getBody1()->getUserIndex();
                if (a == kLimpBone || b == kLimpBone) continue;  // the dead hear no contacts
                if (a < 0 || b < 0) {                            // the floor: landing registers, then picks
                    const int s = a < 0 ? b : a;
                    if (s >= 0 && !crowd[s].grounded) {
                        crowd[s].grounded = true;
                        if (crowd[s].friendly) {
                            friendlies.push_back(s);
                            for (int e = 1; e < n; e += 2)
                                if (crowd[e].grounded && !crowd[e].dead && crowd[e].target < 0) pick(e);
                        } else {
                            pick(s);
                        }
                    }
                    continue;
                }
                if (crowd[a].friendly == crowd[b].friendly || crowd[a].dead || crowd[b].dead) continue;
                if (crowd[a].target == b || crowd[b].target == a) {
                    kill(b);
                    kill(a);
                }
            }
        };
        state.ResumeTiming();
        Timing t = timeFrames(frame, heapBefore);
        state.PauseTiming();
        for (Stickman& m : crowd) {
            t.dead += m.dead;
            if (m.gone) continue;
            world.removeRigidBody(m.body.get());
            if (m.dead)
                for (auto& o : m.limp) world.removeRigidBody(o.get());
            else
                for (auto& o : m.bones) world.removeCollisionObject(o.get());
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
    std::printf("\nstickmen crowd, frames of 1/60 s: ms per frame (first %d frames / all %d)\n", kEarly, kFrames);
    std::printf("%6s %17s %17s %12s %12s %12s %11s %16s\n", "N", "game", "raw", "ratio", "growth game", "growth raw",
                "dead (g/r)", "KiB/man (g/r)");
    const Result* previous = nullptr;
    int previousN = 0;
    for (auto& [n, r] : results) {
        if (r.game.allMs <= 0 || r.raw.allMs <= 0) continue;
        char growthGame[32] = "-", growthRaw[32] = "-";
        if (previous) {
            std::snprintf(growthGame, sizeof growthGame, "%.2f/%.2f",
                          exponent(previous->game.earlyMs, r.game.earlyMs, previousN, n),
                          exponent(previous->game.allMs, r.game.allMs, previousN, n));
            std::snprintf(growthRaw, sizeof growthRaw, "%.2f/%.2f",
                          exponent(previous->raw.earlyMs, r.raw.earlyMs, previousN, n),
                          exponent(previous->raw.allMs, r.raw.allMs, previousN, n));
        }
        std::printf("%6d %8.2f/%8.2f %8.2f/%8.2f %5.2f/%6.2f %12s %12s %5ld/%ld %9.1f/%.1f\n", n, r.game.earlyMs,
                    r.game.allMs, r.raw.earlyMs, r.raw.allMs, r.game.earlyMs / r.raw.earlyMs,
                    r.game.allMs / r.raw.allMs, growthGame, growthRaw, r.game.dead, r.raw.dead,
                    r.game.heapBytes / 1024.0 / n, r.raw.heapBytes / 1024.0 / n);
        previous = &r;
        previousN = n;
    }
    return 0;
}
