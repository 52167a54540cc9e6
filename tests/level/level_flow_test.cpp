// Level flow through the real frame loop: screens, end-of-level assertion, scene changes and the level number.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/core/fields.h"
#include "host/core/world.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/register.h"
#include "level/ui_manager.h"

namespace {

using game::LevelManager;
using game::UiManager;

/// A build of `count` level scenes, each a main camera with the level manager, its screens and a 2-cell holder.
/// Records which build index was built, in order.
class LevelBuild : public host::SceneSource {
public:
    LevelBuild(int count, std::vector<int>& built) : count_(count), built_(built) {}
    int sceneCount() const override { return count_; }
    bool build(int index, host::Scene& scene) override {
        built_.push_back(index);
        host::Entity& canvas = scene.createEntity("Canvas");
        host::Entity& start = scene.createEntity("StartScreen", &canvas);
        host::Entity& win = scene.createEntity("WinScreen", &canvas);
        host::Entity& lose = scene.createEntity("LoseScreen", &canvas);
        host::Entity& label = scene.createEntity("LevelLabel", &canvas);
        auto& text = label.addComponent<host::UiText>();
        text.setText("LEVEL ?");
        host::Entity& confetti = scene.createEntity("Confetti");
        confetti.setActive(false);
        host::Entity& holder = scene.createEntity("Cells");
        scene.createEntity("A", &holder);
        scene.createEntity("B", &holder);

        host::Entity& camera = scene.createEntity("Main Camera");
        auto button = [&](host::Entity& screen, const char* name, const char* method) {
            auto& b = scene.createEntity(name, &screen).addComponent<host::UiButton>();
            b.target = camera;
            b.component = "LevelManager";
            b.method = method;
        };
        button(start, "Start", "StartLevel");
        button(win, "Next", "StartNextScene");
        button(win, "Restart", "RestartCurrentScene");
        button(lose, "Restart", "RestartCurrentScene");
        auto& ui = camera.addComponent<UiManager>();
        ui.StartScreen = start;
        ui.WinScreen = win;
        ui.LoseScreen = lose;
        ui.LevelCounter = text;
        auto& level = camera.addComponent<LevelManager>();
        level.UI = ui;
        level.ConfettiParticles = confetti;
        level.CellHolder = holder;
        scene.setMainCamera(camera);
        return true;
    }

private:
    int count_;
    std::vector<int>& built_;
};

class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override {
        host::ui::registerComponents();
        game::registerLevelComponents();
    }

    void load(int count, int index) {
        world.setSceneSource(std::make_unique<LevelBuild>(count, built));
        ASSERT_TRUE(world.loadScene(index));
    }
    host::Entity& find(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }
    LevelManager& level() { return *find("Main Camera").find<LevelManager>(); }
    /// Clicks a screen's button ("WinScreen/Next"); the button calls its bound method by name.
    void press(const std::string& button) {
        ASSERT_TRUE(find("Canvas/" + button).find<host::UiButton>()->click()) << button;
    }
    std::string label() { return find("Canvas/LevelLabel").find<host::UiText>()->text; }
    /// "S", "W", "L" for the one visible screen, "" for none, several letters if more than one shows.
    std::string screens() {
        std::string s;
        if (find("Canvas/StartScreen").activeSelf()) s += "S";
        if (find("Canvas/WinScreen").activeSelf()) s += "W";
        if (find("Canvas/LoseScreen").activeSelf()) s += "L";
        return s;
    }
    int stored() { return world.settings().getInt("LevelNumber"); }
    void endLevel(bool won) {
        LevelManager& l = level();
        l.LevelEnded = true;
        (won ? l.LevelCompleted : l.LevelFailed) = true;
    }

    host::TestWorld world;
    std::vector<int> built;
};

TEST_F(LevelFlow, OpensOnTheStartScreenAndTheStartButtonHidesEverything) {
    load(1, 0);
    EXPECT_EQ(screens(), "");  // hidden at creation
    world.step();
    EXPECT_EQ(screens(), "S");
    EXPECT_FALSE(level().LevelStarted);
    press("StartScreen/Start");
    EXPECT_TRUE(level().LevelStarted);
    EXPECT_EQ(screens(), "");
    world.step(3);
    EXPECT_EQ(screens(), "");
    EXPECT_TRUE(world.errors().empty());
}

TEST_F(LevelFlow, EndScreensAreAssertedOnEveryFrame) {
    struct Case {
        bool won;
        bool startFirst;
        const char* screen;
        bool confetti;
    };
    for (Case c : {Case{true, true, "W", true}, Case{false, true, "L", false},
                   Case{true, false, "W", true} /* the screens do not look at LevelStarted */}) {
        SCOPED_TRACE(std::string(c.screen) + (c.startFirst ? " started" : " never started"));
        load(1, 0);
        world.step();
        if (c.startFirst) press("StartScreen/Start");
        endLevel(c.won);
        world.step();
        EXPECT_EQ(screens(), c.screen);
        EXPECT_EQ(find("Confetti").activeSelf(), c.confetti);
        // Something else hides the screens; the next frame shows the end screen again.
        level().UI->HideAllMenus();
        EXPECT_EQ(screens(), "");
        world.step();
        EXPECT_EQ(screens(), c.screen);
        // Pressing the start button again in an ended level hides them until the next frame too.
        press("StartScreen/Start");
        world.step(5);
        EXPECT_EQ(screens(), c.screen);
    }
}

TEST_F(LevelFlow, LevelNumberRisesOncePerWonLevelAcrossRestartsAndLosses) {
    load(1, 0);
    world.step();
    EXPECT_EQ(stored(), 1);  // first run: the label's refresh stores 1
    EXPECT_EQ(label(), "LEVEL 1");

    endLevel(true);
    world.step(120);  // the win screen is re-shown on every one of these frames
    EXPECT_EQ(stored(), 2);

    press("WinScreen/Restart");
    world.step();
    EXPECT_FALSE(level().LevelStarted || level().LevelEnded || level().LevelCompleted || level().LevelFailed);
    EXPECT_EQ(label(), "LEVEL 2");
    EXPECT_EQ(screens(), "S");

    press("StartScreen/Start");
    endLevel(false);
    world.step(30);
    EXPECT_EQ(screens(), "L");
    EXPECT_EQ(stored(), 2);  // a loss keeps the number

    press("LoseScreen/Restart");
    world.step();
    endLevel(true);
    world.step(10);
    EXPECT_EQ(stored(), 3);  // a restarted scene counts its win again
    EXPECT_EQ(built, (std::vector<int>{0, 0, 0}));
}

TEST_F(LevelFlow, LabelShowsTheStoredNumberNotTheSceneIndex) {
    load(1, 0);
    world.settings().setInt("LevelNumber", 4);
    world.step();
    EXPECT_EQ(label(), "LEVEL 4");
    endLevel(true);
    world.step(50);
    EXPECT_EQ(stored(), 5);
    EXPECT_EQ(label(), "LEVEL 4");  // the label shows the level being played until the next scene
}

// A number below 1 (an edited or damaged file) is read as 1 and logged; the largest one stays there after a win.
TEST_F(LevelFlow, AStoredLevelNumberOutsideTheCountIsHeldInIt) {
    struct Case {
        int storedBefore, shown, afterWin;
        bool logged;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    for (Case c : {Case{0, 1, 2, true}, Case{-3, 1, 2, true}, Case{kMax, kMax, kMax, false}}) {
        SCOPED_TRACE(c.storedBefore);
        load(1, 0);
        world.settings().setInt("LevelNumber", c.storedBefore);
        world.clearLog();
        world.step();
        EXPECT_EQ(label(), "LEVEL " + std::to_string(c.shown));
        EXPECT_EQ(stored(), c.shown);
        ASSERT_EQ(world.errors().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(world.errors()[0].find("LevelNumber " + std::to_string(c.storedBefore)), std::string::npos)
                << world.errors()[0];
        }
        endLevel(true);
        world.step();
        EXPECT_EQ(stored(), c.afterWin);
    }
}

TEST_F(LevelFlow, NextSceneFollowsBuildOrderAndWraps) {
    struct Case {
        int count, from, expected;
    };
    for (Case c : {Case{3, 2, 0}, Case{3, 0, 1}, Case{3, 1, 2}, Case{1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " of " + std::to_string(c.count));
        built.clear();
        load(c.count, c.from);
        world.step();
        endLevel(true);
        world.step();
        press("WinScreen/Next");
        EXPECT_EQ(world.activeSceneIndex(), c.expected);
        EXPECT_EQ(built, (std::vector<int>{c.from, c.expected}));
    }
}

TEST_F(LevelFlow, LevelNumberKeepsCountingWhenTheBuildWraps) {
    load(2, 0);
    for (int won = 1; won <= 4; ++won) {
        world.step();
        press("StartScreen/Start");
        endLevel(true);
        world.step(3);
        press("WinScreen/Next");
        world.step();
    }
    EXPECT_EQ(built, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(stored(), 5);
    world.step();
    EXPECT_EQ(label(), "LEVEL 5");
}

TEST_F(LevelFlow, CellRegistryFollowsChildOrder) {
    load(1, 0);
    std::vector<std::string> names;
    for (auto& cell : level().CellTransfoms) names.push_back(cell->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));

    // Built in code: a holder whose children were reordered, and an empty holder.
    host::Scene& scene = world.resetScene();
    host::Entity& holder = scene.createEntity("Cells");
    host::Entity& a = scene.createEntity("A");
    a.setPosition({-5, 0, 0});  // leftmost, created first, yet last in child order
    scene.createEntity("B", &holder);
    scene.createEntity("C", &holder);
    a.setParent(holder);
    host::Entity& empty = scene.createEntity("Empty");
    host::Entity& camera = scene.createEntity("Main Camera");
    host::Entity& camera2 = scene.createEntity("Other");
    auto& lm = camera.addComponent<LevelManager>();
    lm.CellHolder = holder;
    auto& lm2 = camera2.addComponent<LevelManager>();
    lm2.CellHolder = empty;
    scene.start();
    names.clear();
    for (auto& cell : lm.CellTransfoms) names.push_back(cell->name());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(lm2.CellTransfoms.empty());
}

}  // namespace
