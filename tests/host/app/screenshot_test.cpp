// The window under a virtual X server: --screenshot renders a small scene and writes a PNG whose pixels show
// the lit red cube in the centre and a UI bar filled to one half. Skipped when there is no Xvfb. And the trace's
// mark of the first frame, in a window and headless.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/app/app.h"
#include "host/app/virtual_display.h"
#include "host/app/window.h"
#include "host/core/log.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_rect.h"
#include "host/ui/ui_text.h"
#include "support/trace_reader.h"

extern char** environ;

using namespace host;
using testing_support::VirtualDisplay;

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(int x, int y) const { return &px[static_cast<std::size_t>((y * w + x) * 4)]; }
};

Image readPng(const std::string& path) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 4);
    if (data) {
        img.px.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 4);
        stbi_image_free(data);
    }
    return img;
}

/// Camera at z = -6 looking at a red cube at the origin; a white bar at fill 0.5 across the top of the canvas.
bool buildScene(World& world) {
    Scene& scene = world.resetScene("Screenshot");
    Entity& cam = scene.createEntity("Main Camera");
    cam.setPosition({0, 0, -6});
    auto& c = cam.addComponent<Camera>();
    c.fieldOfView = 40;
    c.backgroundColor = {0, 0, 0.3f, 1};
    scene.setMainCamera(cam);
    Entity& sun = scene.createEntity("Sun");
    sun.setRotation(eulerDegrees(40, 30, 0));
    sun.addComponent<Light>();
    Entity& cube = scene.createEntity("Cube");
    cube.setRotation(eulerDegrees(20, 35, 0));
    cube.addComponent<MeshFilter>().mesh = Mesh::builtin("mesh/cube");
    auto red = std::make_shared<Material>();
    red->setColor({1, 0, 0, 1});
    cube.addComponent<MeshRenderer>().setMaterial(red);

    Entity& canvas = scene.createEntity("Canvas");
    canvas.addComponent<Canvas>();
    Entity& bar = scene.createEntity("Bar", &canvas);
    auto& r = bar.addComponent<UiRect>();
    r.anchorY = 0, r.pivotY = 0, r.y = 100, r.width = 800, r.height = 100;  // reference pixels 140..940 x 100..200
    auto& img = bar.addComponent<UiImage>();
    img.setFillAmount(0.5f);
    Entity& label = scene.createEntity("Label", &canvas);
    auto& lr = label.addComponent<UiRect>();
    lr.anchorY = 1, lr.pivotY = 1, lr.y = -100, lr.width = 1000, lr.height = 200;
    label.addComponent<UiText>().setText("Level 7");
    scene.start();
    return true;
}

}  // namespace

TEST(Screenshot, ShowsTheLitCubeAndTheHalfFilledBar) {
    VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb: install the package xvfb to run the screenshot test";
    auto dir = std::filesystem::temp_directory_path() / ("wallclash-shot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    app::Options o;
    o.screenshot = (dir / "shot.png").string();
    o.frames = 3;
    o.windowWidth = 540, o.windowHeight = 960, o.windowSizeGiven = true;
    o.settingsPath = (dir / "settings.txt").string();
    o.contentDir = WALLCLASH_APP_TEST_CONTENT;
    ASSERT_EQ(app::run(o, buildScene), 0);
    Image img = readPng(o.screenshot);
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);

    const unsigned char* centre = img.at(270, 480);
    EXPECT_GT(centre[0], 100) << "the cube is red";
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    // Lit and shaded: faces turned differently to the light come out at different brightness.
    int lo = 255, hi = 0;
    for (int y = 420; y <= 540; y += 15)
        for (int x = 210; x <= 330; x += 15)
            if (const unsigned char* p = img.at(x, y); p[0] > 60 && p[1] < 40)
                lo = std::min<int>(lo, p[0]), hi = std::max<int>(hi, p[0]);
    EXPECT_GT(hi - lo, 20) << "flat colour: the light does not shade the faces";

    // The bar spans x 70..470 and y 50..100 at half the reference scale; fill 0.5 covers 70..270.
    EXPECT_GT(img.at(120, 75)[1], 200) << "left half of the bar is filled";
    EXPECT_GT(img.at(260, 75)[1], 200);
    EXPECT_LT(img.at(290, 75)[1], 60) << "right half of the bar is empty";
    EXPECT_LT(img.at(440, 75)[1], 60);

    // The label's glyphs are there: some bright pixels inside its rect near the bottom.
    int bright = 0;
    for (int y = 810; y < 910; ++y)
        for (int x = 20; x < 520; ++x) bright += img.at(x, y)[1] > 200;
    EXPECT_GT(bright, 200) << "no text drawn";
    std::filesystem::remove_all(dir);
}

// Back faces are culled with the winding the mirrored view gives: a quad facing the camera shows, one turned away
// does not, and a quad mirrored by a negative scale (still facing the camera) shows too.
TEST(Screenshot, CullsTheFacesTurnedAwayAndKeepsMirroredOnes) {
    VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb: install the package xvfb to run the screenshot test";
    auto dir = std::filesystem::temp_directory_path() / ("wallclash-cull-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const Vec3 at[3] = {{-0.9f, 0, 0}, {0, 0, 0}, {0.9f, 0, 0}};
    auto build = [&](World& world) {
        Scene& scene = world.resetScene("Culling");
        Entity& cam = scene.createEntity("Main Camera");
        cam.setPosition({0, 0, -6});
        auto& c = cam.addComponent<Camera>();
        c.fieldOfView = 40;
        c.backgroundColor = {0, 0, 0.3f, 1};
        scene.setMainCamera(cam);
        auto green = std::make_shared<Material>();
        green->setColor({0, 1, 0, 1});
        green->setUnlit(true);
        for (int i = 0; i < 3; ++i) {
            Entity& q = scene.createEntity("Quad");
            q.setPosition(at[i]);
            q.setLocalScale({i == 2 ? -0.6f : 0.6f, 0.6f, 1});   // the third mirrored, still facing the camera
            if (i == 1) q.setRotation(eulerDegrees(0, 180, 0));  // turned away
            q.addComponent<MeshFilter>().mesh = Mesh::builtin("mesh/quad");
            q.addComponent<MeshRenderer>().setMaterial(green);
        }
        scene.start();
        return true;
    };
    app::Options o;
    o.screenshot = (dir / "cull.png").string();
    o.frames = 3;
    o.windowWidth = 540, o.windowHeight = 960, o.windowSizeGiven = true;
    o.settingsPath = (dir / "settings.txt").string();
    o.contentDir = WALLCLASH_APP_TEST_CONTENT;
    ASSERT_EQ(app::run(o, build), 0);
    Image img = readPng(o.screenshot);
    ASSERT_EQ(img.w, 540);
    // The camera looks down +z from z = -6 with a 40 degree vertical field; +x is on the right of the screen.
    const float halfHeight = 6 * std::tan(glm::radians(20.0f)), halfWidth = halfHeight * 540.f / 960.f;
    auto pixel = [&](Vec3 p) { return img.at(static_cast<int>(270 + p.x / halfWidth * 270), 480); };
    EXPECT_GT(pixel(at[0])[1], 200) << "the quad facing the camera shows";
    EXPECT_LT(pixel(at[1])[1], 60) << "the quad turned away is culled";
    EXPECT_GT(pixel(at[2])[1], 200) << "the mirrored quad facing the camera shows";
    std::filesystem::remove_all(dir);
}

// On X11 the window opens GL through EGL; where there is no EGL library it opens through GLX instead and draws
// the same picture.
TEST(Screenshot, WithoutEglTheWindowOpensThroughGlx) {
    VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb: install the package xvfb to run the screenshot test";
    auto dir = std::filesystem::temp_directory_path() / ("wallclash-glx-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    app::Options o;
    o.screenshot = (dir / "glx.png").string();
    o.frames = 1;
    o.windowWidth = 270, o.windowHeight = 480, o.windowSizeGiven = true;
    o.settingsPath = (dir / "settings.txt").string();
    o.contentDir = WALLCLASH_APP_TEST_CONTENT;
    setenv("SDL_VIDEO_EGL_DRIVER", (dir / "no-such-libEGL.so.1").c_str(), 1);  // SDL's name for the EGL library
    const int code = app::run(o, buildScene);
    unsetenv("SDL_VIDEO_EGL_DRIVER");
    ASSERT_EQ(code, 0);
    const Image img = readPng(o.screenshot);
    ASSERT_EQ(img.w, 270);
    EXPECT_GT(img.at(135, 240)[0], 100) << "the red cube is drawn";
    std::filesystem::remove_all(dir);
}

namespace {
/// Reads the trace file on the second frame into `seen`: what the first frame wrote out by then.
class TraceFileReader : public Component {
public:
    std::string path;
    std::shared_ptr<std::string> seen = std::make_shared<std::string>();
    void onFrame() override {
        if (time().frameCount != 2) return;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        *seen = text.str();
    }
};
}  // namespace

// The trace marks the end of the first frame once and writes it out at once (the start-up benchmark times the
// program by it from outside), headless and in a window.
TEST(FirstFrame, IsMarkedOnceInTheTraceAndWrittenOutAtOnce) {
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "in a window" : "headless");
        std::optional<VirtualDisplay> display;
        if (windowed && !display.emplace().ok()) GTEST_SKIP() << "no display and no Xvfb: the windowed case needs one";
        auto dir = std::filesystem::temp_directory_path() / ("wallclash-first-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        app::Options o;
        o.headless = !windowed;
        o.frames = 3;
        o.windowWidth = 270, o.windowHeight = 480, o.windowSizeGiven = true;
        o.settingsPath = (dir / "settings.txt").string();
        o.contentDir = WALLCLASH_APP_TEST_CONTENT;
        o.tracePath = (dir / "trace.jsonl").string();
        std::shared_ptr<std::string> seen;
        ASSERT_EQ(app::run(o,
                           [&](World& world) {
                               buildScene(world);
                               auto& reader = world.scene().createEntity("Reader").addComponent<TraceFileReader>();
                               reader.path = o.tracePath;
                               seen = reader.seen;
                               return true;
                           }),
                  0);
        EXPECT_NE(seen->find("\"event\":\"first_frame\""), std::string::npos)
            << "not written out by the second frame: " << *seen;
        const auto marks = testing_support::eventsOf(testing_support::readTrace(o.tracePath), "first_frame");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]["frame"], "1");
        std::filesystem::remove_all(dir);
    }
}

// The PNG writer checks its write and its close: to a full disk it fails with the reason, never reports success.
TEST(Screenshot, AWriteToAFullDiskFailsWithTheReason) {
    std::vector<std::string> lines;
    host::LogSink previous = host::setErrorSink([&](std::string_view l) { lines.emplace_back(l); });
    const std::vector<unsigned char> pixels(4 * 4 * 4, 200);
    EXPECT_TRUE(host::app::writePng(::testing::TempDir() + "tiny.png", 4, 4, pixels));
    EXPECT_FALSE(host::app::writePng("/dev/full", 4, 4, pixels));
    host::setErrorSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "screenshot: cannot write /dev/full: No space left on device");
}
