// The pause rules without a display: input events (what the window makes of SDL's) go through the InputFeed in
// frame step 1 of real headless frames, and the test watches game time, the time scale and what the game's
// components see.
#include <gtest/gtest.h>

#include <deque>

#include "event_driver.h"
#include "host/app/input_script.h"
#include "host/core/world.h"
#include "host/ui/canvas.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_layer.h"
#include "host/ui/ui_pause_screen.h"

using namespace host;

namespace {

/// Counts what the game sees: Space presses and the button's method calls.
class Player : public Component {
public:
    int spaces = 0, starts = 0;
    void onFrame() override { spaces += input().keyPressed(Key::Space); }
    void StartLevel() {
        ++starts;
        screen->setActive(false);
    }
    Ref<Entity> screen;
    static void declare(Fields<Player>& f) { f.method("StartLevel", &Player::StartLevel); }
};

using apptest::EventDriver;

using app::InputEvent;
using app::InputKind;

InputEvent key(Key k, InputKind kind = InputKind::KeyDown) {
    InputEvent e;
    e.kind = kind;
    e.key = k;
    return e;
}
/// What the window sends when it loses focus.
InputEvent focusLost() {
    InputEvent e;
    e.kind = InputKind::Pause;
    return e;
}
InputEvent pointer(InputKind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.value = {x, y};
    return e;
}

struct PauseWorld {
    TestWorld world;
    EventDriver driver;
    Player* player = nullptr;
    Entity* startScreen = nullptr;
    UiButton* startButton = nullptr;
    /// With `startScreenShown`, a start screen whose main button calls Player.StartLevel covers the game.
    explicit PauseWorld(bool startScreenShown) {
        ui::registerComponents();
        registry().add<Player>("Player");
        Scene& scene = world.resetScene();
        Entity& p = scene.createEntity("Player");
        player = &p.addComponent<Player>();
        Entity& canvas = scene.createEntity("Canvas");
        canvas.addComponent<Canvas>();
        startScreen = &scene.createEntity("Start Screen", &canvas);
        startButton = &startScreen->addComponent<UiButton>();
        startButton->target = Ref<Entity>(p);
        startButton->method = "StartLevel";
        startButton->pressOnReturn = true;
        startScreen->setActive(startScreenShown);
        player->screen = Ref<Entity>(*startScreen);
        world.setFrameDriver(&driver);
        scene.start();
        world.step();
    }
    ~PauseWorld() { world.setFrameDriver(nullptr); }
    /// One frame with these events, then `more` frames without.
    void frame(std::initializer_list<InputEvent> events, int more = 0) {
        driver.queue.insert(driver.queue.end(), events);
        world.step(1 + more);
    }
    bool paused() const { return driver.feed.paused(); }
};

}  // namespace

TEST(Pause, EscapeStopsGameTimeAndInputUntilEscapeAgain) {
    PauseWorld w(false);
    w.world.time().timeScale = 0.5f;  // a slowed game comes back at its own speed
    w.frame({key(Key::Escape)});
    ASSERT_TRUE(w.paused());
    EXPECT_EQ(w.world.time().timeScale, 0);
    const double t = w.world.time().time;
    w.frame({key(Key::Space)}, 10);
    EXPECT_EQ(w.world.time().time, t) << "game time runs on while paused";
    EXPECT_EQ(w.player->spaces, 0) << "the game saw a key press while paused";

    w.frame({key(Key::Escape, InputKind::KeyUp), key(Key::Space, InputKind::KeyUp)});
    w.frame({key(Key::Escape)}, 3);
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.world.time().timeScale, 0.5f);
    EXPECT_GT(w.world.time().time, t);
    w.frame({key(Key::Space)});
    EXPECT_EQ(w.player->spaces, 1);
}

TEST(Pause, FocusLossPausesAndATapOrReturnResumes) {
    PauseWorld w(false);
    struct Case {
        const char* name;
        std::vector<InputEvent> resume;
    } cases[] = {
        {"tap", {pointer(InputKind::PointerDown, 270, 800), pointer(InputKind::PointerUp, 270, 800)}},
        {"Return", {key(Key::Enter)}},
        {"Escape", {key(Key::Escape)}},
    };
    for (const Case& c : cases) {
        w.frame({focusLost()}, 2);
        ASSERT_TRUE(w.paused()) << c.name;
        EXPECT_EQ(w.world.time().timeScale, 0) << c.name;
        w.driver.queue.insert(w.driver.queue.end(), c.resume.begin(), c.resume.end());
        w.world.step();
        EXPECT_FALSE(w.paused()) << c.name;
        EXPECT_EQ(w.world.time().timeScale, 1) << c.name;
        EXPECT_FALSE(w.world.input().pointerReleased) << c.name << ": the resuming tap reached the game";
        EXPECT_FALSE(w.driver.feed.stick().active()) << c.name;
        w.frame({key(Key::Enter, InputKind::KeyUp), key(Key::Escape, InputKind::KeyUp)});
    }
}

TEST(Pause, AShownStartScreenIsNotCoveredByThePauseScreenAndReturnStartsTheLevel) {
    PauseWorld w(true);
    w.frame({key(Key::Escape)});
    w.frame({key(Key::Escape, InputKind::KeyUp), focusLost()});
    EXPECT_FALSE(w.paused()) << "the pause screen stacked on the start screen";

    w.frame({key(Key::Enter)});
    EXPECT_EQ(w.player->starts, 1);
    EXPECT_FALSE(w.startScreen->activeInHierarchy());

    // With the start screen gone the game runs, and Escape pauses it; Return then resumes and starts nothing.
    w.frame({key(Key::Enter, InputKind::KeyUp), key(Key::Escape)});
    EXPECT_TRUE(w.paused());
    w.startScreen->setActive(true);
    w.frame({key(Key::Escape, InputKind::KeyUp), key(Key::Enter)});
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.player->starts, 1);
}

namespace {
/// A pause screen of the scene's own (hidden until the pause) with its resume button in the upper half, and a
/// hidden settings-like screen whose back button (Escape) calls Player.StartLevel.
struct PauseScreenWorld : PauseWorld {
    Entity* pauseScreen = nullptr;
    Entity* back = nullptr;
    PauseScreenWorld() : PauseWorld(false) {
        Scene& scene = world.scene();
        Entity* canvas = startScreen->parentPtr();
        pauseScreen = &scene.createEntity("Pause Screen", canvas);
        pauseScreen->setActive(false);
        pauseScreen->addComponent<UiPauseScreen>();
        Entity& resume = scene.createEntity("Resume", pauseScreen);
        auto& rect = resume.addComponent<UiRect>();
        rect.y = -400;  // 50 x 50 window pixels around (270, 280)
        auto& b = resume.addComponent<UiButton>();
        b.target = Ref<Entity>(*pauseScreen);
        b.method = "Resume";
        b.pressOnReturn = true;
        back = &scene.createEntity("Settings", canvas);
        back->setActive(false);
        auto& bb = scene.createEntity("Back", back).addComponent<UiButton>();
        bb.target = Ref<Entity>(player->entity());
        bb.method = "StartLevel";
        bb.pressOnEscape = true;
        player->screen = Ref<Entity>(*back);
        world.step();
    }
};
}  // namespace

TEST(Pause, APauseScreenOfTheScenesOwnIsShownAndItsButtonsTakeThePointerAndTheMenuKeys) {
    PauseScreenWorld w;
    w.frame({key(Key::Escape)});
    ASSERT_TRUE(w.paused());
    EXPECT_TRUE(w.pauseScreen->activeSelf());
    w.frame({key(Key::Escape, InputKind::KeyUp), key(Key::Space)});
    EXPECT_EQ(w.player->spaces, 0) << "the game saw a key press while paused";
    w.frame({key(Key::Space, InputKind::KeyUp), key(Key::Tab)});
    EXPECT_EQ(ui::focusedButton(w.world.scene()), w.pauseScreen->child(0)->find<UiButton>()) << "Tab reached it";
    w.frame({key(Key::Tab, InputKind::KeyUp), key(Key::Enter)}, 1);  // Return presses RESUME: the pause ends
    EXPECT_FALSE(w.paused());
    EXPECT_FALSE(w.pauseScreen->activeSelf());
    EXPECT_EQ(w.world.time().timeScale, 1);

    // A tap on RESUME ends the pause through the button; a tap off the buttons at once; neither reaches the game.
    for (Vec2 at : {Vec2{270, 280}, Vec2{270, 800}}) {
        w.frame({key(Key::Enter, InputKind::KeyUp), focusLost()});
        ASSERT_TRUE(w.paused());
        w.frame({pointer(InputKind::PointerDown, at.x, at.y), pointer(InputKind::PointerUp, at.x, at.y)}, 1);
        EXPECT_FALSE(w.paused()) << at.y;
        EXPECT_FALSE(w.world.input().pointerReleased) << at.y;
        EXPECT_FALSE(w.pauseScreen->activeSelf()) << at.y;
    }

    // Over a shown back button (the settings opened from the pause) Escape presses it and the pause goes on.
    w.frame({key(Key::Escape)});
    ASSERT_TRUE(w.paused());
    w.pauseScreen->setActive(false);
    w.back->setActive(true);
    w.frame({key(Key::Escape, InputKind::KeyUp), key(Key::Escape)});
    EXPECT_EQ(w.player->starts, 1);
    EXPECT_TRUE(w.paused());
    w.pauseScreen->setActive(true);
    w.frame({key(Key::Escape, InputKind::KeyUp), key(Key::Escape)});
    EXPECT_FALSE(w.paused()) << "Escape on the pause screen itself resumes";

    // While a back button is shown the game waits: Escape and focus loss do not pause.
    w.back->setActive(true);
    w.frame({key(Key::Escape, InputKind::KeyUp), focusLost()});
    w.frame({key(Key::Escape)});
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.player->starts, 2);
    EXPECT_TRUE(w.world.errors().empty()) << w.world.errors().front();
}

TEST(Pause, AnOnScreenPauseButtonPausesThePlayingGameButNotAWaitingScreen) {
    PauseScreenWorld w;
    Entity& pause = w.world.scene().createEntity("Pause Button", w.startScreen->parentPtr());
    pause.addComponent<UiRect>().y = -200;  // 50 x 50 window pixels around (270, 380)
    auto& b = pause.addComponent<UiButton>();
    b.target = Ref<Entity>(*w.pauseScreen);
    b.method = "Pause";
    w.world.step();
    auto tap = [&](float y) {
        w.frame({pointer(InputKind::PointerDown, 270, y), pointer(InputKind::PointerUp, 270, y)}, 1);
    };
    tap(380);
    EXPECT_TRUE(w.paused());
    EXPECT_TRUE(w.pauseScreen->activeSelf());
    tap(280);  // RESUME
    ASSERT_FALSE(w.paused());

    // Over a waiting back screen (its button away from the tap) the button asks in vain, and the request is not
    // kept for later.
    w.back->child(0)->addComponent<UiRect>().y = 400;
    w.back->setActive(true);
    tap(380);
    EXPECT_FALSE(w.paused());
    w.back->setActive(false);
    w.frame({}, 2);
    EXPECT_FALSE(w.paused());
    EXPECT_TRUE(w.world.errors().empty()) << w.world.errors().front();
}
