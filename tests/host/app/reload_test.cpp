// Hot reload (F5) through real headless frames: the reload fixture is copied to a temporary content folder, its
// files are edited between frames, and F5 goes through the InputFeed as the window's key would. A good edit
// restarts the scene with the change; a broken one leaves the running scene alone and lists every error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "event_driver.h"
#include "host/app/input_script.h"
#include "host/content/build_source.h"
#include "host/core/world.h"
#include "host/physics/physics_world.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/register.h"
#include "host/ui/register.h"
#include "support/trace_reader.h"

using namespace host;
namespace fs = std::filesystem;

namespace {

using apptest::EventDriver;

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A copy of tests/fixtures/reload in a folder of its own, a world playing it and a way to edit its files.
struct ReloadRun {
    fs::path dir;
    TestWorld world;
    EventDriver driver;
    std::string tracePath;

    explicit ReloadRun(bool sceneFile) {
        physics::registerComponents();
        render::registerComponents();
        ui::registerComponents();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = fs::temp_directory_path() / ("wallclash-reload-" + name);
        fs::remove_all(dir);
        fs::copy(fs::path(WALLCLASH_FIXTURES_DIR) / "reload", dir, fs::copy_options::recursive);
        tracePath = (dir / "trace.jsonl").string();
        std::string error;
        EXPECT_TRUE(world.openTrace(tracePath, error)) << error;
        if (sceneFile)
            world.setSceneSource(
                std::make_unique<content::BuildSource>((dir / "scenes/drop.yaml").string(), dir.string()));
        else
            world.setSceneSource(std::make_unique<content::BuildSource>(dir.string()));
        EXPECT_TRUE(world.loadScene(0));
        driver.feed.allowReload(true);  // a development run
        world.setFrameDriver(&driver);
    }
    ~ReloadRun() {
        world.setFrameDriver(nullptr);
        fs::remove_all(dir);
    }

    /// Replaces the one occurrence of `from` in the content file `file`.
    void edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = readText(dir / file);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        text.replace(at, from.size(), to);
        std::ofstream(dir / file) << text;
    }
    /// Puts the key down and up in the next frame, which runs.
    void press(Key k) {
        app::InputEvent down;
        down.kind = app::InputKind::KeyDown;
        down.key = k;
        app::InputEvent up = down;
        up.kind = app::InputKind::KeyUp;
        driver.queue = {down, up};
        world.step();
    }
    void tap() {
        app::InputEvent down;
        down.kind = app::InputKind::PointerDown;
        down.value = {270, 700};
        app::InputEvent up = down;
        up.kind = app::InputKind::PointerUp;
        driver.queue = {down, up};
        world.step();
    }
    Entity* block() { return world.scene().findPath("Block"); }
    std::vector<testing_support::TraceEvent> trace() {
        world.trace().flush();
        return testing_support::readTrace(tracePath);
    }
};

class Reload : public ::testing::TestWithParam<bool> {};

TEST_P(Reload, AnEditedSceneTemplateMaterialAndPhysicsFileRestartTheScene) {
    ReloadRun run(GetParam());
    run.world.step(30);
    Ref<Entity> oldBlock(run.block());
    ASSERT_LT(oldBlock->position().y, 5.9f);  // it has been falling

    run.edit("scenes/drop.yaml", "fieldOfView: 50", "fieldOfView: 70");
    run.edit("templates/block.yaml", "size: [1, 1, 1]", "size: [2, 2, 2]");
    run.edit("materials.yaml", "block: { color: [0.2, 0.45, 0.95] }", "block: { color: [1, 0.5, 0] }");
    run.edit("physics.yaml", "fixedStep: 0.02", "fixedStep: 0.01");
    run.press(Key::F5);

    EXPECT_FALSE(oldBlock) << "the old scene has gone";
    Entity* block = run.block();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->position().y, 6.0f) << "the level starts again";
    EXPECT_EQ(run.world.time().time, 0.0);
    EXPECT_EQ(run.world.scene().mainCamera()->getComponent<Camera>()->fieldOfView, 70.0f);
    EXPECT_EQ(block->getComponent<MeshRenderer>()->sharedMaterial()->color(), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(run.world.physics().fixedStep, 0.01f);
    EXPECT_TRUE(run.world.reloadErrors().empty());
    EXPECT_TRUE(run.world.errors().empty());

    // The restarted scene runs: its block falls again, through the new physics step.
    run.world.step(20);
    EXPECT_LT(run.block()->position().y, 6.0f);

    auto trace = run.trace();
    auto requested = testing_support::eventsOf(trace, "reload_requested");
    auto reloaded = testing_support::eventsOf(trace, "reloaded");
    ASSERT_EQ(requested.size(), 1u);
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0]["name"], "drop");
    EXPECT_EQ(reloaded[0]["index"], "0");
    EXPECT_EQ(reloaded[0]["frame"], "31");
}

TEST_P(Reload, ARestartBuildsFromWhatTheRunHasReadAndF5ReadsTheFilesAgain) {
    // A restart or the next level parses nothing twice: an edit on disk waits for F5, which the restarts after
    // it then keep.
    ReloadRun run(GetParam());
    auto fieldOfView = [&] { return run.world.scene().mainCamera()->getComponent<Camera>()->fieldOfView; };
    run.world.step(5);
    run.edit("scenes/drop.yaml", "fieldOfView: 50", "fieldOfView: 70");
    ASSERT_TRUE(run.world.loadScene(0));
    run.world.step();
    EXPECT_EQ(fieldOfView(), 50.0f);
    run.press(Key::F5);
    EXPECT_EQ(fieldOfView(), 70.0f);
    run.edit("scenes/drop.yaml", "fieldOfView: 70", "fieldOfView: 80");
    ASSERT_TRUE(run.world.loadScene(0));
    run.world.step();
    EXPECT_EQ(fieldOfView(), 70.0f);
    EXPECT_TRUE(run.world.errors().empty());
}

TEST_P(Reload, ABrokenFileKeepsTheSceneRunningAndListsEveryErrorUntilAGoodReload) {
    ReloadRun run(GetParam());
    run.world.step(10);
    Entity* block = run.block();
    Ref<Entity> blockRef(block);
    const float yBefore = block->position().y;

    // Three errors in two files: an unknown field, a value of the wrong type, a material that is not there.
    run.edit("templates/block.yaml", "Rigidbody: { mass: 1 }", "Rigidbody: { mas: 1 }");
    run.edit("templates/block.yaml", "materials/block", "materials/missing");
    run.edit("scenes/drop.yaml", "fieldOfView: 50", "fieldOfView: wide");
    run.press(Key::F5);
    const long frameAfter = run.world.time().frameCount;
    run.world.step(20);

    // The same scene goes on: the same block, still falling, frames and game time counting on.
    ASSERT_TRUE(blockRef);
    EXPECT_EQ(run.block(), block);
    EXPECT_LT(block->position().y, yBefore);
    EXPECT_EQ(run.world.time().frameCount, frameAfter + 20);
    EXPECT_GT(run.world.time().time, 0.5);
    EXPECT_EQ(run.world.scene().mainCamera()->getComponent<Camera>()->fieldOfView, 50.0f);

    const std::vector<std::string> shown = run.world.reloadErrors();
    ASSERT_EQ(shown.size(), 3u);
    const std::regex form(R"(^.+\.yaml:\d+:\d+: \w+\.\w+: .+)");
    std::vector<std::string> where;
    for (const std::string& line : shown) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
        EXPECT_NE(std::find(run.world.errors().begin(), run.world.errors().end(), line), run.world.errors().end())
            << "not in the log: " << line;
        where.push_back(line.substr(line.find(".yaml")));
    }
    EXPECT_NE(shown[0].find("drop.yaml:8:"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("block.yaml:5:"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("block.yaml:7:"), std::string::npos) << shown[2];
    auto failed = testing_support::eventsOf(run.trace(), "reload_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["errors"], "3");

    // Escape closes the list without pausing; a tap closes it without reaching the game.
    run.press(Key::Escape);
    EXPECT_TRUE(run.world.reloadErrors().empty());
    EXPECT_FALSE(run.driver.feed.paused());
    EXPECT_EQ(run.world.time().timeScale, 1.0f);
    run.press(Key::F5);
    EXPECT_EQ(run.world.reloadErrors().size(), 3u);
    run.tap();
    EXPECT_TRUE(run.world.reloadErrors().empty());
    EXPECT_FALSE(run.world.input().pointerPressed);
    EXPECT_TRUE(blockRef);

    // Once fixed, F5 restarts the scene and the list is gone.
    run.press(Key::F5);
    ASSERT_FALSE(run.world.reloadErrors().empty());
    run.edit("templates/block.yaml", "Rigidbody: { mas: 1 }", "Rigidbody: { mass: 1 }");
    run.edit("templates/block.yaml", "materials/missing", "materials/block");
    run.edit("scenes/drop.yaml", "fieldOfView: wide", "fieldOfView: 55");
    run.press(Key::F5);
    EXPECT_TRUE(run.world.reloadErrors().empty());
    EXPECT_FALSE(blockRef);
    ASSERT_NE(run.block(), nullptr);
    EXPECT_EQ(run.block()->position().y, 6.0f);
    EXPECT_EQ(run.world.scene().mainCamera()->getComponent<Camera>()->fieldOfView, 55.0f);
    EXPECT_EQ(testing_support::eventsOf(run.trace(), "reload_failed").size(), 3u);
    EXPECT_EQ(testing_support::eventsOf(run.trace(), "reloaded").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BuildAndSceneFile, Reload, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SceneFile" : "Build"; });

}  // namespace
