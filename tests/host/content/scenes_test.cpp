// Scenes of the build: build order and its wrap-around, a load asked for during a frame, the old scene ending
// completely before the new one's creation hooks, the scene- and world-wide settings the content carries, and a
// scene whose files were read or whose entities were built ahead (as a window's start-up does) building the same,
// with the same errors, and a scene built ahead created only by the load of its own index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/content/build_source.h"
#include "host/content/content.h"
#include "host/core/log.h"
#include "support/content_probe.h"

using namespace content_test;

namespace {

struct Scenes : ::testing::Test {
    void SetUp() override {
        registerTestContent();
        journal.clear();
        world.setSceneSource(host::content::makeBuildSource(fixtures("project")));
    }
    std::string label() {
        Probe* p = nullptr;
        for (host::Component* c : world.scene().components())
            if ((p = dynamic_cast<Probe*>(c))) break;
        return p ? p->Label : "";
    }
    host::TestWorld world;
};

TEST_F(Scenes, BuildOrderWrapsAroundFromTheLastSceneToTheFirst) {
    ASSERT_EQ(world.sceneCount(), 3);
    ASSERT_TRUE(world.loadScene(0));
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_EQ(label(), "first");

    // Each scene asks for the next one in build order, as the level's "next scene" button does.
    std::vector<std::pair<int, std::string>> seen;
    for (int i = 0; i < 4; ++i) {
        for (host::Component* c : world.scene().components())
            if (auto* p = dynamic_cast<Probe*>(c)) {
                p->LoadAfter = 1;
                p->LoadIndex = -1;
            }
        world.step();
        seen.emplace_back(world.activeSceneIndex(), label());
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, std::string>>{{1, "second"}, {2, "third"}, {0, "first"}, {1, "second"}}));
    EXPECT_FALSE(world.loadFailed());

    EXPECT_FALSE(world.loadScene(3));  // outside the build
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST_F(Scenes, ALoadDuringAFrameEndsTheOldSceneBeforeTheNewOneIsCreated) {
    // The first scene's probe ticks every 0.1 s and asks for build scene 2 on its 30th frame.
    ASSERT_TRUE(world.loadScene(0));
    EXPECT_EQ(journal, std::vector<std::string>{"create:first"});
    journal.clear();

    world.step(29);
    const auto ticksBefore = std::count(journal.begin(), journal.end(), "tick:first");
    EXPECT_EQ(ticksBefore, 4);  // 29 frames at 1/60 s: ticks at 0.1, 0.2, 0.3, 0.4
    journal.clear();
    world.step();  // frame 30 asks for the load; it runs at the end of this frame
    EXPECT_EQ(world.activeSceneIndex(), 2);
    // The whole frame ran (its tick at 0.5 s included) before the old scene ended, then the new one was created.
    EXPECT_EQ(journal, (std::vector<std::string>{"tick:first", "end:first", "create:third"}));

    journal.clear();
    world.step(60);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick:first"), 0);  // the old task ended with its scene
    EXPECT_EQ(world.scene().findPath("Rig"), nullptr);
    EXPECT_NE(world.scene().findPath("Third"), nullptr);
}

TEST_F(Scenes, SceneAndPhysicsSettingsReachTheWorld) {
    ASSERT_TRUE(world.loadScene(0));
    host::Scene& scene = world.scene();
    EXPECT_EQ(scene.mainCamera().get(), scene.findPath("Rig/Eye"));
    EXPECT_EQ(scene.gravity, host::Vec3(0, -4, 0));

    const host::PhysicsConfig& physics = world.physics();
    EXPECT_FLOAT_EQ(physics.fixedStep, 0.05f);
    EXPECT_FALSE(physics.interacts(6, 7));
    EXPECT_FALSE(physics.interacts(7, 6));
    EXPECT_TRUE(physics.interacts(6, 6));
    for (int layer : {0, 9, 31}) {
        EXPECT_FALSE(physics.interacts(9, layer)) << layer;
        EXPECT_FALSE(physics.interacts(layer, 9)) << layer;
    }
    EXPECT_TRUE(physics.interacts(0, 31));

    world.step(2);  // the fixed step from physics.yaml drives the frame loop: no step is due in 2/60 s
    EXPECT_FLOAT_EQ(world.time().fixedDelta, 0.05f);
}

TEST_F(Scenes, ASceneBuiltAheadIsCreatedByTheLoadOfItsIndexOnly) {
    auto source = std::make_unique<host::content::BuildSource>(fixtures("project"));
    host::content::BuildSource& build = *source;
    world.setSceneSource(std::move(source));
    build.buildAhead(world, 2);
    EXPECT_TRUE(journal.empty());     // built, not created
    ASSERT_TRUE(world.loadScene(0));  // another index: built afresh, the one ahead dropped
    EXPECT_EQ(label(), "first");
    EXPECT_EQ(world.scene().name(), "first");

    build.buildAhead(world, 1);
    EXPECT_EQ(world.scene().findPath("Rig") != nullptr, true);  // the running scene is untouched
    journal.clear();
    ASSERT_TRUE(world.loadScene(1));
    EXPECT_EQ(journal, (std::vector<std::string>{"end:first", "create:second"}));
    EXPECT_EQ(label(), "second");
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_FLOAT_EQ(world.physics().fixedStep, 0.05f);
    EXPECT_FLOAT_EQ(world.time().time, 0.0f);
}

/// What building scene `index` of `dir` gives: whether it loaded, the error lines and the entities built.
struct Built {
    bool ok;
    std::vector<std::string> errors;
    std::size_t entities;
};
enum class Ahead { None, Read, Built };
Built buildScene(const std::string& dir, int index, Ahead ahead) {
    auto source = std::make_unique<host::content::BuildSource>(dir);
    host::TestWorld world;
    std::vector<std::string> errors;
    host::LogSink old = host::setErrorSink([&](std::string_view line) { errors.emplace_back(line); });
    if (ahead == Ahead::Read) source->prefetch(index);
    if (ahead == Ahead::Built) source->buildAhead(world, index);
    const bool quiet = errors.empty();  // a scene built ahead logs its errors when it is loaded
    world.setSceneSource(std::move(source));
    const bool ok = world.loadScene(index);
    host::setErrorSink(old);
    EXPECT_TRUE(quiet);
    return {ok, errors, world.scene().entityCount()};
}

TEST(ReadAhead, AScenesFilesReadAheadBuildTheSameSceneWithTheSameErrors) {
    registerTestContent();
    // A scene naming a template that does not parse (as a field and as an instance), a swatch with no entry and
    // a template file that is missing, beside the project's scene of nested templates.
    namespace fs = std::filesystem;
    const fs::path broken = fs::path(::testing::TempDir()) / "read_ahead_broken";
    fs::create_directories(broken / "scenes");
    fs::create_directories(broken / "templates");
    std::ofstream(broken / "build.yaml") << "scenes: [scenes/torn]\n";
    std::ofstream(broken / "swatches.yaml") << "red: { value: 3 }\n";
    std::ofstream(broken / "templates" / "torn.yaml") << "name: Torn\ncomponents: { Probe: { Label: x\n";
    std::ofstream(broken / "scenes" / "torn.yaml")
        << "entities:\n"
           "  - name: A\n"
           "    components:\n"
           "      Probe: { Label: a, Target: A, Spawn: templates/torn, Color: swatches/none }\n"
           "  - template: templates/torn\n"
           "  - template: templates/gone\n";
    const struct {
        std::string dir;
        int index;
        bool ok;
    } cases[] = {{fixtures("project"), 1, true}, {broken.string(), 0, false}};
    for (const auto& c : cases) {
        const Built plain = buildScene(c.dir, c.index, Ahead::None);
        EXPECT_EQ(plain.ok, c.ok) << c.dir;
        EXPECT_GE(plain.errors.size(), c.ok ? 0u : 3u) << c.dir;
        for (Ahead mode : {Ahead::Read, Ahead::Built}) {
            const Built ahead = buildScene(c.dir, c.index, mode);
            EXPECT_EQ(ahead.ok, plain.ok) << c.dir;
            EXPECT_EQ(ahead.errors, plain.errors) << c.dir;
            EXPECT_EQ(ahead.entities, plain.entities) << c.dir;
        }
    }
}

}  // namespace
