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
#include "host/ui/ui_layer.h"
#include "host/ui/ui_text.h"
#include "level/level_button.h"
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
    LevelBuild(int count, std::vector<int>& built, float resultDelay = 0)
        : count_(count), built_(built), resultDelay(resultDelay) {}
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
        // The level list: one button per scene, each calling its own LevelButton.
        host::Entity& list = scene.createEntity("LevelSelectScreen", &canvas);
        for (int i = 0; i < count_; ++i) {
            host::Entity& entry = scene.createEntity("Level " + std::to_string(i + 1), &list);
            auto& b = entry.addComponent<host::UiButton>();
            b.target = entry;
            b.method = "Play";
            auto& stars = scene.createEntity("Stars", &entry).addComponent<host::UiText>();
            auto& lb = entry.addComponent<game::LevelButton>();
            lb.Level = i;
            lb.StarsText = stars;
        }
        auto& stars = scene.createEntity("Stars", &win).addComponent<host::UiText>();
        auto& ui = camera.addComponent<UiManager>();
        ui.StartScreen = start;
        ui.WinScreen = win;
        ui.LoseScreen = lose;
        ui.LevelCounter = text;
        ui.LevelSelectScreen = list;
        ui.StarsText = stars;
        auto& level = camera.addComponent<LevelManager>();
        level.UI = ui;
        level.ResultScreenDelay = resultDelay;
        level.StarTime = 30;
        level.ConfettiParticles = confetti;
        level.CellHolder = holder;
        scene.setMainCamera(camera);
        return true;
    }

private:
    int count_;
    std::vector<int>& built_;
    float resultDelay;
};

class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override {
        host::ui::registerComponents();
        game::registerLevelComponents();
    }

    void load(int count, int index, float resultDelay = 0) {
        world.setSceneSource(std::make_unique<LevelBuild>(count, built, resultDelay));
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

TEST_F(LevelFlow, TheResultScreenWaitsForTheFallAndATapOrReturnSkipsTheWait) {
    struct Case {
        const char* what;
        float delay;
        int skipAt;  // frame after the end at which the player taps (-1: never)
        host::Key key;
        int shownAt;  // first frame after the end with the win screen up
    };
    const Case cases[] = {{"no delay", 0, -1, host::Key::Count, 1},
                          {"waits a second", 1, -1, host::Key::Count, 60},
                          {"a tap skips", 1, 10, host::Key::Count, 10},
                          {"Return skips", 1, 5, host::Key::Enter, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(1, 0, c.delay);
        world.step();
        press("StartScreen/Start");
        endLevel(true);
        int shownAt = -1;
        for (int frame = 1; frame <= 90 && shownAt < 0; ++frame) {
            host::InputState& in = world.input();
            if (frame == c.skipAt) {
                if (c.key == host::Key::Count)
                    in.pointerPressed = true;
                else
                    in.press(c.key);
            }
            world.step();
            in.beginFrame();
            if (screens() == "W") shownAt = frame;
            // The cheer does not wait for the screen.
            EXPECT_TRUE(find("Confetti").activeSelf());
        }
        EXPECT_NEAR(shownAt, c.shownAt, 1);
    }
}

TEST(Stars, OneForTheWinOneForTheTurretOneForTheTime) {
    struct Case {
        float health, seconds, starTime;
        int stars;
    } cases[] = {{1, 10, 30, 3},    {0.5f, 30, 30, 3},  {0.49f, 30, 30, 2},
                 {0.8f, 31, 30, 2}, {0.1f, 100, 30, 1}, {1, 10, 0, 2} /* no time star in a level without a time */};
    for (const Case& c : cases)
        EXPECT_EQ(game::StarsForWin(c.health, c.seconds, 0.5f, c.starTime), c.stars)
            << c.health << " kept in " << c.seconds << " s";
}

TEST_F(LevelFlow, AWinsStarsAreShownAndTheBestAreKept) {
    load(2, 0);
    struct Run {
        float health;
        int seconds;
        std::string shown;
        int kept;
    } runs[] = {{0.3f, 20, "\u2605\u2605\u2606", 2},
                {0.9f, 40, "\u2605\u2605\u2606", 2},
                {0.2f, 50, "\u2605\u2606\u2606", 2},
                {1, 10, "\u2605\u2605\u2605", 3}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.shown);
        world.step();
        press("StartScreen/Start");
        world.step(r.seconds * 60);
        level().PlayerTurretHealth = r.health;
        endLevel(true);
        world.step(2);
        EXPECT_EQ(find("Canvas/WinScreen/Stars").find<host::UiText>()->text, r.shown);
        EXPECT_EQ(UiManager::BestStars(world.settings(), 0), r.kept);
        EXPECT_EQ(UiManager::BestStars(world.settings(), 1), 0);
        press("WinScreen/Restart");
    }
}

TEST_F(LevelFlow, TheLevelListOpensTheLevelsReachedWithTheirStars) {
    load(3, 0);
    world.step();
    level().UI->ShowLevelSelect();
    world.step();
    EXPECT_EQ(screens(), "");
    EXPECT_TRUE(find("Canvas/LevelSelectScreen").activeSelf());
    // A new player has reached the first level only: the others take no taps.
    EXPECT_FALSE(host::ui::pressButton(world.scene(), "Level 2"));
    EXPECT_EQ(find("Canvas/LevelSelectScreen/Level 1/Stars").find<host::UiText>()->text, "\u2606\u2606\u2606");
    EXPECT_EQ(find("Canvas/LevelSelectScreen/Level 2/Stars").find<host::UiText>()->text, "");
    level().UI->CloseLevelSelect();
    EXPECT_EQ(screens(), "S");

    // Won with one star: the second level opens, and the list shows the star.
    press("StartScreen/Start");
    level().PlayerTurretHealth = 0.1f;
    world.step(40 * 60);
    endLevel(true);
    world.step();
    press("WinScreen/Restart");
    world.step();
    level().UI->ShowLevelSelect();
    world.step();
    EXPECT_EQ(find("Canvas/LevelSelectScreen/Level 1/Stars").find<host::UiText>()->text, "\u2605\u2606\u2606");
    EXPECT_FALSE(host::ui::pressButton(world.scene(), "Level 3"));
    EXPECT_TRUE(host::ui::pressButton(world.scene(), "Level 2"));
    world.step();
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(built, (std::vector<int>{0, 0, 1}));

    // The scene stored to resume at, and every one before it, count as reached (progress from before stars).
    host::Settings fresh;
    fresh.setInt(UiManager::kResumeSceneKey, 2);
    for (int scene : {0, 1, 2}) EXPECT_TRUE(UiManager::LevelReached(fresh, scene)) << scene;
    EXPECT_FALSE(UiManager::LevelReached(fresh, 3));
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
