// The window's pause rules without a display: SDL events go through the InputPump in frame step 1 of real
// headless frames, and the test watches game time, the time scale and what the game's components see.
#include <gtest/gtest.h>

#include <deque>

#include "host/app/input_pump.h"
#include "host/core/world.h"
#include "host/ui/canvas.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"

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

/// Feeds queued SDL events through the pump each frame, as the window does with SDL_PollEvent.
class EventDriver : public FrameDriver {
public:
    explicit EventDriver(World& world) : pump(world) { pump.setSize({540, 960}, {540, 960}); }
    void pollInput(World&) override {
        pump.begin();
        for (const SDL_Event& e : queue) pump.handle(e);
        queue.clear();
        pump.finish({0, 0});
    }
    void render(World&) override {}
    app::InputPump pump;
    std::deque<SDL_Event> queue;
};

SDL_Event key(SDL_Keycode k, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

struct PauseWorld {
    TestWorld world;
    EventDriver driver{world};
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
    void frame(std::initializer_list<SDL_Event> events, int more = 0) {
        driver.queue.insert(driver.queue.end(), events);
        world.step(1 + more);
    }
    bool paused() const { return driver.pump.paused(); }
};

}  // namespace

TEST(Pause, EscapeStopsGameTimeAndInputUntilEscapeAgain) {
    PauseWorld w(false);
    w.world.time().timeScale = 0.5f;  // a slowed game comes back at its own speed
    w.frame({key(SDLK_ESCAPE)});
    ASSERT_TRUE(w.paused());
    EXPECT_EQ(w.world.time().timeScale, 0);
    const double t = w.world.time().time;
    w.frame({key(SDLK_SPACE)}, 10);
    EXPECT_EQ(w.world.time().time, t) << "game time runs on while paused";
    EXPECT_EQ(w.player->spaces, 0) << "the game saw a key press while paused";

    w.frame({key(SDLK_ESCAPE, SDL_KEYUP), key(SDLK_SPACE, SDL_KEYUP)});
    w.frame({key(SDLK_ESCAPE)}, 3);
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.world.time().timeScale, 0.5f);
    EXPECT_GT(w.world.time().time, t);
    w.frame({key(SDLK_SPACE)});
    EXPECT_EQ(w.player->spaces, 1);
}

TEST(Pause, FocusLossPausesAndATapOrReturnResumes) {
    PauseWorld w(false);
    struct Case {
        const char* name;
        std::vector<SDL_Event> resume;
    } cases[] = {
        {"tap", {mouse(SDL_MOUSEBUTTONDOWN, 270, 800), mouse(SDL_MOUSEBUTTONUP, 270, 800)}},
        {"Return", {key(SDLK_RETURN)}},
        {"Escape", {key(SDLK_ESCAPE)}},
    };
    for (const Case& c : cases) {
        w.frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, 2);
        ASSERT_TRUE(w.paused()) << c.name;
        EXPECT_EQ(w.world.time().timeScale, 0) << c.name;
        w.driver.queue.insert(w.driver.queue.end(), c.resume.begin(), c.resume.end());
        w.world.step();
        EXPECT_FALSE(w.paused()) << c.name;
        EXPECT_EQ(w.world.time().timeScale, 1) << c.name;
        EXPECT_FALSE(w.world.input().pointerReleased) << c.name << ": the resuming tap reached the game";
        EXPECT_FALSE(w.driver.pump.stick().active()) << c.name;
        w.frame({key(SDLK_RETURN, SDL_KEYUP), key(SDLK_ESCAPE, SDL_KEYUP)});
    }
}

TEST(Pause, AShownStartScreenIsNotCoveredByThePauseScreenAndReturnStartsTheLevel) {
    PauseWorld w(true);
    w.frame({key(SDLK_ESCAPE)});
    w.frame({key(SDLK_ESCAPE, SDL_KEYUP), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(w.paused()) << "the pause screen stacked on the start screen";

    w.frame({key(SDLK_RETURN)});
    EXPECT_EQ(w.player->starts, 1);
    EXPECT_FALSE(w.startScreen->activeInHierarchy());

    // With the start screen gone the game runs, and Escape pauses it; Return then resumes and starts nothing.
    w.frame({key(SDLK_RETURN, SDL_KEYUP), key(SDLK_ESCAPE)});
    EXPECT_TRUE(w.paused());
    w.startScreen->setActive(true);
    w.frame({key(SDLK_ESCAPE, SDL_KEYUP), key(SDLK_RETURN)});
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.player->starts, 1);
}
