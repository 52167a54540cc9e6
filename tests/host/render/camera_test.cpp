// The portrait camera across window shapes: with fitAspect set, a box that fits the view at that aspect stays
// whole in narrower viewports (the vertical field of view widens) and wider ones keep the authored vertical field.
#include "host/render/camera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "host/content/content.h"
#include "host/core/world.h"
#include "host/render/register.h"

using namespace host;

namespace {

/// The eight corners of an axis-aligned box.
std::array<Vec3, 8> corners(Vec3 lo, Vec3 hi) {
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[static_cast<std::size_t>(i)] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    return c;
}

}  // namespace

TEST(Camera, FitAspectKeepsAReferenceBoxWholeFromNarrowPhonesToWideWindows) {
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& e = scene.createEntity("Main Camera");
    e.setPosition({1.5f, -2.4f, -14.5f});
    auto& cam = e.addComponent<Camera>();
    cam.fieldOfView = 44;
    cam.fitAspect = 9.0f / 16;
    scene.start();

    // A board-and-turrets box that just fits across the view at 9:16: its near face, 14.5 ahead, 2 % inside.
    const float aspectRef = 9.0f / 16, height = 960;
    const Vec2 ref{aspectRef * height, height};
    const float halfWidth = 0.98f * 14.5f * std::tan(glm::radians(22.0f)) * aspectRef;
    auto c = corners({1.5f - halfWidth, -4.4f, 0}, {1.5f + halfWidth, -0.4f, 4});
    float minX = ref.x, maxX = 0;
    for (Vec3 p : c) {
        auto s = cam.worldToScreen(p, ref);
        ASSERT_TRUE(s);
        minX = std::min(minX, s->x), maxX = std::max(maxX, s->x);
    }
    ASSERT_GT(minX, 0) << "the box starts inside the reference view";
    ASSERT_LT(maxX, ref.x);
    ASSERT_LT(minX, 0.1f * ref.x) << "and nearly fills its width, so a narrower view that kept the field would cut it";

    struct Case {
        const char* name;
        float width;
    } cases[] = {
        {"narrow phone 400 x 960 (about 9:21)", 400},
        {"9:19.5", 960 * 9 / 19.5f},
        {"9:16", 540},
        {"3:4", 720},
        {"desktop 900 x 960", 900},
        {"wide 16:9", 960 * 16 / 9.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Vec2 size{k.width, height};
        const float aspect = k.width / height;
        for (Vec3 p : c) {
            auto s = cam.worldToScreen(p, size);
            ASSERT_TRUE(s);
            EXPECT_GE(s->x, 0);
            EXPECT_LE(s->x, size.x);
            EXPECT_GE(s->y, 0);
            EXPECT_LE(s->y, size.y);
        }
        if (aspect >= aspectRef)
            EXPECT_FLOAT_EQ(cam.verticalFieldOfView(aspect), 44) << "as wide as the reference or wider: as authored";
        else
            EXPECT_GT(cam.verticalFieldOfView(aspect), 44);
    }

    // Without it the narrow phone cuts the box: the fault this guards against.
    cam.fitAspect = 0;
    bool cut = false;
    for (Vec3 p : c) cut |= cam.worldToScreen(p, {400, height})->x < 0;
    EXPECT_TRUE(cut);
    EXPECT_FLOAT_EQ(cam.verticalFieldOfView(400 / height), 44);
}

TEST(Camera, FitAspectIsAuthoredAndChecked) {
    render::registerComponents();
    struct Case {
        const char* camera;
        float fitAspect;
        const char* error;  ///< Expected in the load errors; null for none.
    } cases[] = {
        {"{ fieldOfView: 44, fitAspect: 0.5625 }", 0.5625f, nullptr},
        {"{ fieldOfView: 44 }", 0, nullptr},
        {"{ fieldOfView: 44, fitAspect: -1 }", 0, "Camera.fitAspect: "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.camera);
        TestWorld world;
        Scene& scene = world.resetScene();
        content::Library library(".");
        content::Errors errors;
        std::string text =
            std::string("mainCamera: Cam\nentities:\n  - name: Cam\n    components: { Camera: ") + k.camera + " }\n";
        bool ok = content::loadSceneText(text, "t.yaml", scene, errors, library);
        std::string all;
        for (const auto& err : errors) all += err.text() + "\n";
        if (k.error) {
            EXPECT_FALSE(ok);
            EXPECT_NE(all.find(k.error), std::string::npos) << all;
            EXPECT_EQ(all.rfind("t.yaml:4:", 0), 0u) << all;
        } else {
            ASSERT_TRUE(ok) << all;
            EXPECT_FLOAT_EQ(scene.mainCamera()->find<Camera>()->fitAspect, k.fitAspect);
        }
    }
}
