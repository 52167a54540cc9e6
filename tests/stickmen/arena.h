// The fighting stickmen's arena fixture (tests/fixtures/stickmen/scenes/arena.yaml) loaded through the real
// loader into a headless world with its own trace, and what the tests do with it: spawn fighters from the
// spawner's templates, run frames, read the trace.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game_components.h"
#include "host/animation/animator.h"
#include "host/core/world.h"
#include "host/physics/rigidbody.h"
#include "host/render/renderer.h"
#include "level/level_manager.h"
#include "stickmen/stickman_controller.h"
#include "stickmen/stickman_spawner.h"
#include "stickmen/target_manager.h"
#include "support/fixtures.h"
#include "support/trace_reader.h"

namespace stickmentest {

using game::StickmanController;

class Arena {
public:
    explicit Arena(std::uint64_t seed = 1) : world(1.0f / 60.0f, seed) {
        game::registerAllComponents();
        static int arenas = 0;
        tracePath =
            ::testing::TempDir() + "arena_" + std::to_string(::getpid()) + "_" + std::to_string(++arenas) + ".jsonl";
        std::string error;
        EXPECT_TRUE(world.openTrace(tracePath, error)) << error;
        EXPECT_TRUE(testing_support::loadFixtureScene(world, "stickmen/scenes/arena.yaml", "stickmen"));
    }

    host::Entity& find(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        if (!e) throw std::runtime_error("no entity " + path);
        return *e;
    }
    game::TargetManager& targets() { return *find("Main Camera").find<game::TargetManager>(); }
    game::LevelManager& level() { return *find("Main Camera").find<game::LevelManager>(); }
    host::Entity& enemyCastle() { return find("EnemyCastle"); }
    host::Entity& friendlyCastle() { return find("FriendlyCastle"); }

    /// A fighter of the side from the spawner's template, just above the floor at (x, z), facing -z as spawned.
    host::Ref<StickmanController> spawn(bool friendly, float x, float z = 0, float y = 0.02f) {
        const game::StickmanSpawner& spawner = *find("Main Camera").find<game::StickmanSpawner>();
        host::Ref<host::Entity> e =
            world.scene().spawn(friendly ? spawner.FriendlyStickmanPrefab : spawner.EnemyStickmanPrefab, {x, y, z},
                                host::eulerDegrees(0, 180, 0));
        return e->getComponent<StickmanController>();
    }
    /// Spawns and runs frames until it has landed (and so registered and picked).
    host::Ref<StickmanController> spawnLanded(bool friendly, float x, float z = 0) {
        host::Ref<StickmanController> s = spawn(friendly, x, z);
        s->Speed = 0;  // stands where it landed unless a test lets it run
        for (int i = 0; i < 30 && !s->landed(); ++i) world.step();
        EXPECT_TRUE(s->landed());
        return s;
    }

    std::vector<testing_support::TraceEvent> trace(const std::string& kind) {
        world.trace().flush();
        return testing_support::eventsOf(testing_support::readTrace(tracePath), kind);
    }

    static std::string id(const host::Ref<StickmanController>& s) { return std::to_string(s->entity().id()); }
    static host::Animator& animator(const host::Ref<StickmanController>& s) {
        return *s->entity().find<host::Animator>();
    }
    static host::Rigidbody& body(const host::Ref<StickmanController>& s) {
        return *s->entity().find<host::Rigidbody>();
    }
    static host::Entity* targetOf(const host::Ref<StickmanController>& s) { return s->target.get(); }
    static host::Entity* of(const host::Ref<StickmanController>& s) { return &s->entity(); }

    host::TestWorld world;
    std::string tracePath;
};

}  // namespace stickmentest
