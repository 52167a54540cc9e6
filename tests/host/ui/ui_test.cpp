// UI through the frame loop: fill clamping, layout at the window's scale, buttons calling declared methods.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/core/world.h"
#include "host/ui/canvas.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_layer.h"
#include "host/ui/ui_pause_screen.h"

using namespace host;

namespace {

// Builds small scenes in a TestWorld, sets pointer or key state on its input, steps frames and
// checks what the UI did. Components such as Menu and Flow stand at the receiving end: a button
// finds their declared methods by name, and they record the calls. The scene helpers register the
// component types, build the entities, start the scene and step it before a test acts. Layout,
// scene checks and the font cache are called directly, without a pointer or key.
class Menu : public Component {
public:
    int starts = 0, restarts = 0;
    void StartLevel() { ++starts; }
    void RestartCurrentScene() { ++restarts; }
    // The strings given here are what a button's `method` has to match; the C++ names alone are
    // not enough.
    static void declare(Fields<Menu>& f) {
        f.method("StartLevel", &Menu::StartLevel).method("RestartCurrentScene", &Menu::RestartCurrentScene);
    }
};

/// A canvas with one full-width button in the middle, wired to Menu.StartLevel on "Manager".
struct ButtonScene {
    TestWorld world;
    Menu* menu = nullptr;
    UiButton* button = nullptr;
    Entity* screen = nullptr;
    ButtonScene() {
        ui::registerComponents();
        registry().add<Menu>("Menu");
        Scene& scene = world.resetScene();
        Entity& manager = scene.createEntity("Manager");
        menu = &manager.addComponent<Menu>();
        Entity& canvas = scene.createEntity("Canvas");
        canvas.addComponent<Canvas>();
        // Kept so that a test can hide the button through its parent while the button's own entity
        // stays active.
        screen = &scene.createEntity("Start Screen", &canvas);
        Entity& b = scene.createEntity("Play", screen);
        auto& rect = b.addComponent<UiRect>();
        // In reference units. The 540 x 960 window halves them, so the button covers the full
        // width and y from 430 to 530.
        rect.width = 1080;
        rect.height = 200;
        button = &b.addComponent<UiButton>();
        button->target = Ref<Entity>(manager);
        button->method = "StartLevel";
        scene.start();
        world.step();
    }
    /// One frame with the pointer going down at `down`, the next with it going up at `up` (window pixels).
    void click(Vec2 down, Vec2 up) {
        world.input().pointer = down;
        world.input().pointerPressed = world.input().pointerDown = true;
        world.step();
        world.input().pointer = up;
        // The release arrives in a frame of its own, so the button has to remember from the step
        // before whether the press began on it.
        world.input().pointerDown = false;
        world.input().pointerReleased = true;
        world.step();
    }
};

}  // namespace

TEST(UiImage, FillAmountIsHeldWithinZeroAndOne) {
    struct Case {
        float in, out;
    } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {7, 1}, {NAN, 0}, {INFINITY, 1}, {-INFINITY, 0}};
    UiImage img;
    for (const Case& c : cases) {
        img.setFillAmount(c.in);
        // Compared exactly, and NaN equals nothing, so a NaN that slipped through the clamp would
        // fail here too.
        EXPECT_EQ(img.fillAmount(), c.out) << c.in;
    }
}

TEST(UiLayout, RectsScaleWithTheWindowFromTheReferenceSize) {
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& canvas = scene.createEntity("Canvas");
    canvas.addComponent<Canvas>();
    Entity& bar = scene.createEntity("Bar", &canvas);
    auto& r = bar.addComponent<UiRect>();
    r.anchorX = 0, r.anchorY = 1, r.pivotX = 0, r.pivotY = 1;  // bottom left corner
    // y grows downwards, so -40 lifts the bar off the bottom edge: its top is 1920 - 40 - 100 =
    // 1780. At half size that is 960 - 20 - 50 = 890.
    r.x = 40, r.y = -40, r.width = 400, r.height = 100;
    Entity& fill = scene.createEntity("Fill", &bar);  // no rect: fills its parent
    scene.start();
    struct Case {
        Vec2 window;
        ScreenRect expect;
    } cases[] = {
        {{1080, 1920}, {40, 1920 - 140, 400, 100}},
        {{540, 960}, {20, 960 - 70, 200, 50}},
    };
    for (const Case& c : cases) {
        // Asking for the child without a rect checks two things at once: the parent's layout and
        // its inheritance.
        auto got = ui::layoutRect(fill, c.window);
        // Stops the test here on an empty result, because the lines below dereference it.
        ASSERT_TRUE(got);
        EXPECT_FLOAT_EQ(got->x, c.expect.x);
        EXPECT_FLOAT_EQ(got->y, c.expect.y);
        EXPECT_FLOAT_EQ(got->width, c.expect.width);
        EXPECT_FLOAT_EQ(got->height, c.expect.height);
    }
    // A wider window than the reference blends width and height scales evenly by default.
    EXPECT_NEAR(canvas.find<Canvas>()->scaleFor(2160, 1920), std::sqrt(2.0f), 1e-5f);
    // A fit size caps the scale where the blend would cut it: a wide, short window still shows 1000 down.
    Canvas& fit = *canvas.find<Canvas>();
    // The cap is the smaller of width / 1000 and height / 1000, and it counts only when below the
    // blend. At 1280 x 480 the blend is 0.544 and the cap 0.48, so the cap wins; at 1280 x 720 the
    // blend 0.667 stays under the cap 0.72.
    fit.fitWidth = fit.fitHeight = 1000;
    struct FitCase {
        Vec2 window;
        float scale;
    } fits[] = {{{540, 960}, 0.5f},
                {{1280, 720}, std::sqrt(1280.f * 720 / (1080 * 1920))},
                {{1280, 480}, 0.48f},
                {{400, 960}, 0.4f}};
    for (const FitCase& c : fits) EXPECT_NEAR(fit.scaleFor(c.window.x, c.window.y), c.scale, 1e-5f) << c.window.x;
    EXPECT_FALSE(ui::layoutRect(scene.createEntity("Loose"), {540, 960})) << "outside a canvas nothing is laid out";
}

TEST(UiButton, ClickCallsTheDeclaredMethodOnce) {
    ButtonScene s;
    Vec2 centre{270, 480};  // the default viewport is 540 x 960
    s.click(centre, centre);
    EXPECT_EQ(s.menu->starts, 1);
    EXPECT_EQ(s.menu->restarts, 0);

    // y 50 is above the button's top edge at 430. Press and release must both land on the button,
    // so neither of these two clicks counts.
    s.click(centre, {270, 50});  // released outside
    s.click({270, 50}, centre);  // pressed outside
    EXPECT_EQ(s.menu->starts, 1);

    s.screen->setActive(false);  // a hidden screen takes no clicks
    s.click(centre, centre);
    EXPECT_EQ(s.menu->starts, 1);

    s.screen->setActive(true);
    // Changed after the scene has started: the binding is looked up at the click, so a new name
    // works without starting again.
    s.button->method = "RestartCurrentScene";
    s.button->component = "Menu";
    s.click(centre, centre);
    EXPECT_EQ(s.menu->restarts, 1);
    // The clicks that missed or met a hidden screen must not have logged anything either.
    EXPECT_TRUE(s.world.errors().empty());
}

TEST(UiButton, UnknownMethodOrComponentIsLoggedNotCalled) {
    ButtonScene s;
    // The first row names a method nobody declares; the second names a declared method but a
    // component the target does not have.
    struct Case {
        const char* component;
        const char* method;
    } cases[] = {{"", "StartNextScene"}, {"LevelManager", "StartLevel"}};
    for (const Case& c : cases) {
        // Without this the second row would also see the first row's error, and the count of one
        // below would fail.
        s.world.clearLog();
        s.button->component = c.component;
        s.button->method = c.method;
        // Called directly, so the result does not depend on layout or pointer state.
        EXPECT_FALSE(s.button->click());
        ASSERT_EQ(s.world.errors().size(), 1u);
        EXPECT_NE(s.world.errors()[0].find(c.method), std::string::npos) << s.world.errors()[0];
    }
    EXPECT_EQ(s.menu->starts, 0);
}

TEST(UiButton, SceneCheckReportsAButtonBoundToAMethodNobodyDeclares) {
    ButtonScene s;
    std::vector<SceneIssue> issues;
    auto check = [&] {
        issues.clear();
        // Runs every registered scene check, not just the button's, so the counts below also show
        // that no other check complains about this scene.
        for (const auto& [name, run] : registry().sceneChecks()) run(s.world.scene(), issues);
    };
    // The intact scene goes first, which ties the issue found later to the changed method name
    // alone.
    check();
    EXPECT_TRUE(issues.empty());
    s.button->method = "StartNextScene";
    check();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].component.get(), s.button);
    EXPECT_EQ(issues[0].field, "method");
    EXPECT_NE(issues[0].message.find("declares the method 'StartNextScene'"), std::string::npos);
}

namespace {

/// Start and Next screens on one canvas, each with a main button; StartLevel swaps the first for the second.
class Flow : public Component {
public:
    Ref<Entity> start, next;
    std::vector<std::string> calls;
    // Swaps the screens during the call itself, so Next's button is already showing while the
    // frame that handled the press is still running.
    void StartLevel() {
        calls.push_back("StartLevel");
        start->setActive(false);
        next->setActive(true);
    }
    void StartNextScene() { calls.push_back("StartNextScene"); }
    void Overlay() { calls.push_back("Overlay"); }
    static void declare(Fields<Flow>& f) {
        f.method("StartLevel", &Flow::StartLevel)
            .method("StartNextScene", &Flow::StartNextScene)
            .method("Overlay", &Flow::Overlay);
    }
};

struct ReturnScene {
    TestWorld world;
    Flow* flow = nullptr;
    Entity* canvas = nullptr;
    ReturnScene() {
        ui::registerComponents();
        registry().add<Flow>("Flow");
        Scene& scene = world.resetScene();
        Entity& manager = scene.createEntity("Manager");
        flow = &manager.addComponent<Flow>();
        canvas = &scene.createEntity("Canvas");
        canvas->addComponent<Canvas>();
        Entity& start = screen("Start", "StartLevel", manager);
        Entity& next = screen("Next", "StartNextScene", manager);
        // StartLevel dereferences both references without a check, so they must be set before any
        // button can call it.
        flow->start = Ref<Entity>(start);
        flow->next = Ref<Entity>(next);
        scene.start();
        world.step();
        next.setActive(false);  // hidden after its button has started, as a game hides its end screens
        world.step();
    }
    // Without `parent` the screen goes on the main canvas, so `canvas` must be set before the
    // first call. The button is the screen's only child, which lets a test reach it as child(0).
    Entity& screen(const char* name, const char* method, Entity& manager, Entity* parent = nullptr) {
        Entity& s = world.scene().createEntity(name, parent ? parent : canvas);
        auto& b = world.scene().createEntity(std::string(name) + " Button", &s).addComponent<UiButton>();
        b.target = Ref<Entity>(manager);
        b.method = method;
        b.pressOnReturn = true;
        return s;
    }
    void pressReturn() {
        world.input().press(Key::Enter);
        world.step();
        // The frame with the key up ends the press, so the next call counts as a new one.
        world.input().release(Key::Enter);
        world.step();
    }
};

}  // namespace

TEST(UiButton, ReturnPressesTheShownScreensMainButtonOncePerPress) {
    ReturnScene s;
    // Asking for the button does not press it: the list of calls below holds only what pressReturn
    // caused.
    EXPECT_NE(ui::returnButton(s.world.scene(), {540, 960}), nullptr);
    s.pressReturn();
    // The Next screen opened by this press does not take the same press.
    EXPECT_EQ(s.flow->calls, (std::vector<std::string>{"StartLevel"}));
    s.pressReturn();
    EXPECT_EQ(s.flow->calls, (std::vector<std::string>{"StartLevel", "StartNextScene"}));

    // Held down, Return presses once.
    s.world.input().press(Key::Enter);
    // Five frames with the key down add one call, taking the list from two to three.
    s.world.step(5);
    s.world.input().release(Key::Enter);
    EXPECT_EQ(s.flow->calls.size(), 3u);
}

TEST(UiButton, ReturnSkipsHiddenDisabledAndUnmarkedButtonsAndPrefersTheTopCanvas) {
    ReturnScene s;
    UiButton* startButton = s.flow->start->child(0)->find<UiButton>();
    startButton->interactable = false;
    // Next's screen is hidden, so with Start's button disabled no candidate is left and the answer
    // is null.
    EXPECT_EQ(ui::returnButton(s.world.scene(), {540, 960}), nullptr);
    s.pressReturn();
    startButton->interactable = true;
    startButton->pressOnReturn = false;
    s.pressReturn();
    EXPECT_TRUE(s.flow->calls.empty()) << "a disabled or unmarked button is not the main button";

    // An overlay canvas drawn above (higher sort order) holds the main button while it is shown.
    startButton->pressOnReturn = true;
    Entity& top = s.world.scene().createEntity("Top Canvas");
    top.addComponent<Canvas>().sortOrder = 5;
    Entity& manager = s.flow->entity();
    // Added to a scene that is already running, so the main button has to be looked up afresh at
    // the press and not fixed at start.
    Entity& overlay = s.screen("Overlay", "Overlay", manager, &top);
    s.pressReturn();
    EXPECT_EQ(s.flow->calls, (std::vector<std::string>{"Overlay"}));
    // With the overlay hidden, the same key reaches Start's button again, though the top canvas
    // itself is still active.
    overlay.setActive(false);
    s.pressReturn();
    EXPECT_EQ(s.flow->calls, (std::vector<std::string>{"Overlay", "StartLevel"}));
    EXPECT_TRUE(s.world.errors().empty());
}

// Where the program cannot end itself (a browser's page), the pause screen's quit button hides and quits nothing.
TEST(UiPauseScreen, QuitShowsAndWorksOnlyWhereTheProgramCanEnd) {
    for (bool canQuit : {true, false}) {
        SCOPED_TRACE(canQuit);
        TestWorld world;
        world.canQuit = canQuit;
        Scene& scene = world.resetScene();
        Entity& screen = scene.createEntity("PauseScreen");
        // Hidden before the scene starts, so the screen is first shown by the setActive call
        // below.
        screen.setActive(false);
        Entity& quit = scene.createEntity("Quit", &screen);
        screen.addComponent<UiPauseScreen>().quitButton = quit;
        scene.start();
        screen.setActive(true);
        // No frame is stepped in between, so the quit button's state has to be settled by the time
        // setActive returns.
        EXPECT_EQ(quit.activeInHierarchy(), canQuit);
        // Called directly because a hidden button cannot be clicked; the method itself must also
        // refuse when the program cannot end.
        screen.find<UiPauseScreen>()->Quit();
        EXPECT_EQ(world.quitRequested, canQuit);
    }
}

TEST(FontCache, AFontFileThatCannotBeReadIsAnErrorNamingItNotAnAbort) {
    const std::string dir = ::testing::TempDir();
    const std::string empty = dir + "/empty.ttf", text = dir + "/text.ttf";
    // Opening the stream creates the file and nothing is written, which gives a font file of zero
    // bytes.
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(text, std::ios::binary) << "not a font at all";
    const char* before = std::getenv("WALLCLASH_FONT");
    // Copied because setenv may invalidate the pointer from getenv; after that `before` only tells
    // whether the variable was set.
    const std::string saved = before ? before : "";
    for (const std::string& path : {dir + "/missing.ttf", empty, text}) {
        SCOPED_TRACE(path);
        setenv("WALLCLASH_FONT", path.c_str(), 1);
        try {
            ui::FontCache fonts;
            // Records the failure without leaving the test, so the remaining paths still run and
            // the variable is put back.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot read the font " + path), std::string::npos) << e.what();
        }
    }
    // An unset variable is removed again instead of being left empty, since the two are different
    // states for the tests that follow.
    if (before)
        setenv("WALLCLASH_FONT", saved.c_str(), 1);
    else
        unsetenv("WALLCLASH_FONT");
    // With the variable restored a cache can be built again, so the failed attempts left nothing
    // behind that blocks it.
    EXPECT_NO_THROW(ui::FontCache());
}
