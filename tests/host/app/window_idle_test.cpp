// The window's quiet idle under a virtual X server: real window frames (Window::run) over a small lit scene with a
// UI, where a component changes one thing at a time. A frame is drawn and shown only when its picture differs
// from the one on screen (or the window was just shown), and a hidden window draws nothing while the game
// stays paused. Skipped when there is no Xvfb.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "host/app/virtual_display.h"
#include "host/app/window.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_rect.h"
#include "host/ui/ui_text.h"

using namespace host;
using testing_support::VirtualDisplay;

namespace {

/// Runs the action due this frame, and notes per frame how many frames the window had shown before it.
class Script : public Component {
public:
    std::map<long, std::function<void()>> actions;
    std::function<long()> presented;
    std::map<long, long> shownBefore;
    std::map<long, double> gameTime;
    void onFrame() override {
        const long frame = time().frameCount;
        shownBefore[frame] = presented();
        gameTime[frame] = time().time;
        if (auto it = actions.find(frame); it != actions.end()) it->second();
    }
    /// Whether frame `f` was shown (needs the note of frame f + 1).
    bool shown(long f) const { return shownBefore.at(f + 1) > shownBefore.at(f); }
};

struct Stage {
    Entity* camera = nullptr;
    Entity* sun = nullptr;
    Entity* cube = nullptr;
    std::shared_ptr<Material> red;
    UiText* label = nullptr;
    UiImage* bar = nullptr;
    Script* script = nullptr;
};

/// A camera, a light, a red cube; a canvas with a half-filled bar and a label; the script.
Stage buildStage(World& world) {
    Stage s;
    Scene& scene = world.resetScene("Idle");
    s.camera = &scene.createEntity("Main Camera");
    s.camera->setPosition({0, 0, -6});
    s.camera->addComponent<Camera>().backgroundColor = {0, 0, 0.3f, 1};
    scene.setMainCamera(*s.camera);
    s.sun = &scene.createEntity("Sun");
    s.sun->setRotation(eulerDegrees(40, 30, 0));
    s.sun->addComponent<Light>();
    s.cube = &scene.createEntity("Cube");
    s.cube->addComponent<MeshFilter>().mesh = Mesh::builtin("mesh/cube");
    s.red = std::make_shared<Material>();
    s.red->setColor({1, 0, 0, 1});
    s.cube->addComponent<MeshRenderer>().setMaterial(s.red);
    Entity& canvas = scene.createEntity("Canvas");
    canvas.addComponent<Canvas>();
    Entity& bar = scene.createEntity("Bar", &canvas);
    auto& r = bar.addComponent<UiRect>();
    r.width = 800, r.height = 100;
    s.bar = &bar.addComponent<UiImage>();
    s.bar->setFillAmount(0.5f);
    Entity& label = scene.createEntity("Label", &canvas);
    auto& lr = label.addComponent<UiRect>();
    lr.anchorY = 1, lr.pivotY = 1, lr.y = -100, lr.width = 1000, lr.height = 200;
    s.label = &label.addComponent<UiText>();
    s.label->setText("Level 7");
    s.script = &scene.createEntity("Script").addComponent<Script>();
    scene.start();
    return s;
}

struct IdleRun {
    std::filesystem::path dir;
    World world;
    Stage stage;
    std::unique_ptr<app::Window> window;

    explicit IdleRun(int frames) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / (std::string("wallclash-idle-") + info->name());
        std::filesystem::create_directories(dir);
        world.setSettings(Settings((dir / "settings.txt").string()));
        app::Options o;
        o.frames = frames;
        o.windowWidth = 270, o.windowHeight = 480, o.windowSizeGiven = true;
        window = std::make_unique<app::Window>(world, o);
        // An empty script: frames at the fixed step, one after the other, so the test does not wait on the idle.
        window->playInput({});
        stage = buildStage(world);
        stage.script->presented = [w = window.get()] { return w->presentedFrames(); };
    }
    ~IdleRun() {
        window.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

// Each change of what the picture is made of is drawn once; a frame that would show the same pixels (nothing
// changed, or a value set again to what it was) is not.
TEST(WindowIdle, DrawsAFrameOnlyWhenItsPictureChanges) {
    VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb: install the package xvfb to run the window's tests";
    IdleRun run(60);
    Stage& s = run.stage;
    struct Case {
        long frame;
        const char* change;
        std::function<void()> act;
        bool drawn;
    };
    const Case cases[] = {
        {8, "the cube moves",
         [&] {
             s.cube->setPosition({0.5f, 0, 0});
         },
         true},
        {12, "the same colour set again",
         [&] {
             s.red->setColor({1, 0, 0, 1});
         },
         false},
        {16, "the material's colour",
         [&] {
             s.red->setColor({0, 1, 0, 1});
         },
         true},
        {20, "the light turns", [&] { s.sun->setRotation(eulerDegrees(60, 30, 0)); }, true},
        {24, "the label's text", [&] { s.label->setText("Level 8"); }, true},
        {28, "the same text again", [&] { s.label->setText("Level 8"); }, false},
        {32, "the bar's fill", [&] { s.bar->setFillAmount(0.75f); }, true},
        {36, "a texture on the material", [&] { s.red->setTexture(Material::kMainTex, "checker"); }, true},
        {40, "the background colour",
         [&] {
             s.camera->find<Camera>()->backgroundColor = {0.3f, 0, 0, 1};
         },
         true},
        {44, "the field of view", [&] { s.camera->find<Camera>()->fieldOfView = 30; }, true},
        {48, "the cube hidden", [&] { s.cube->setActive(false); }, true},
        {52, "the hidden cube's colour",
         [&] {
             s.red->setColor({0, 0, 1, 1});
         },
         false},
    };
    for (const Case& c : cases) s.script->actions[c.frame] = c.act;
    ASSERT_EQ(run.window->run(), 0);

    const Script& script = *s.script;
    EXPECT_TRUE(script.shown(1)) << "the first frames are drawn whatever they show";
    for (const Case& c : cases) {
        EXPECT_EQ(script.shown(c.frame), c.drawn) << "frame " << c.frame << ": " << c.change;
        EXPECT_FALSE(script.shown(c.frame + 1)) << "frame " << c.frame + 1 << ", after " << c.change;
    }
    for (long f = 5; f < 8; ++f) EXPECT_FALSE(script.shown(f)) << "frame " << f << " shows what frame 4 showed";
}

// A hidden window draws nothing, and the game it hides is paused, so its time neither runs on nor jumps when the
// window is shown again; the first frame shown again is drawn though nothing in the scene changed.
TEST(WindowIdle, AHiddenWindowDrawsNothingAndThePausedGameWaits) {
    VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb: install the package xvfb to run the window's tests";
    IdleRun run(40);
    Script& script = *run.stage.script;
    script.actions[10] = [] { SDL_HideWindow(SDL_GL_GetCurrentWindow()); };
    script.actions[25] = [] { SDL_ShowWindow(SDL_GL_GetCurrentWindow()); };
    ASSERT_EQ(run.window->run(), 0);

    for (long f = 11; f < 25; ++f) EXPECT_FALSE(script.shown(f)) << "frame " << f << " drawn while hidden";
    EXPECT_TRUE(script.shown(26)) << "the window shown again is drawn again";
    EXPECT_TRUE(run.window->paused()) << "hiding the window pauses the game";
    EXPECT_DOUBLE_EQ(script.gameTime.at(12), script.gameTime.at(38)) << "game time ran while hidden or after";
}
