// The level fixture build loaded through the content loader: the screens' buttons reach the level manager by
// method name, the next-scene button walks the build and wraps, the label follows the stored number and each win
// stores the scene to resume at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/register.h"
#include "game_components.h"
#include "host/animation/animation.h"
#include "host/core/world.h"
#include "host/physics/physics_world.h"
#include "host/render/register.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/register.h"
#include "level/ui_manager.h"
#include "shapes/register.h"
#include "stickmen/register.h"
#include "support/fixtures.h"

namespace {

class LevelBuildFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerAllComponents();
        ASSERT_TRUE(testing_support::loadFixtureBuild(world, "level"));
        ASSERT_EQ(world.sceneCount(), 2);
    }
    host::Entity& find(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }
    game::LevelManager& level() { return *find("Main Camera").find<game::LevelManager>(); }
    void click(const std::string& button) { ASSERT_TRUE(find("Canvas/" + button).find<host::UiButton>()->click()); }
    std::string label() { return find("Canvas/Level").find<host::UiText>()->text; }

    host::TestWorld world;
};

TEST_F(LevelBuildFixture, ButtonsDriveTheLevelAndNextWrapsTheBuild) {
    EXPECT_EQ(label(), "LEVEL ?");  // the scene's text until the first frame
    world.step();
    EXPECT_EQ(label(), "LEVEL 1");
    EXPECT_TRUE(find("Canvas/Start").activeSelf());
    EXPECT_EQ(level().CellTransfoms.size(), 1u);

    for (int expected : {1, 0, 1}) {
        click("Start/Play");
        EXPECT_TRUE(level().LevelStarted);
        EXPECT_FALSE(find("Canvas/Start").activeSelf());
        level().LevelEnded = level().LevelCompleted = true;
        world.step(2);
        EXPECT_TRUE(find("Canvas/Win").activeSelf());
        EXPECT_TRUE(find("Confetti").activeSelf());
        click("Win/Next");
        world.step();
        EXPECT_EQ(world.activeSceneIndex(), expected);
        EXPECT_EQ(world.settings().getInt(game::UiManager::kResumeSceneKey, -1), expected);
        EXPECT_FALSE(level().LevelStarted);
    }
    EXPECT_EQ(label(), "LEVEL 4");

    // A loss: the retry button reloads the same scene and the number stays.
    click("Start/Play");
    level().LevelEnded = level().LevelFailed = true;
    world.step();
    EXPECT_TRUE(find("Canvas/Lose").activeSelf());
    click("Lose/Retry");
    world.step();
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.settings().getInt(game::UiManager::kResumeSceneKey, -1), 1);  // a loss resumes here
    EXPECT_EQ(label(), "LEVEL 4");
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

}  // namespace
