// The draw list in a steady scene: once every batch has grown to its size, building a frame's list allocates
// nothing (a counting operator new in this test program), and each batch's winding rule culls exactly the faces
// that turn away from the camera, mirrored instances included.
#include <gtest/gtest.h>

#include <cmath>

#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/draw_list.h"
#include "host/render/line_renderer.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"
#include "render_scene.h"
#include "support/counting_new.h"

using namespace host;

namespace {

/// Moves its entity along x, so transparent objects overtake each other and lines change length.
class Drift : public Component {
public:
    float speed = 1;
    void onFrame() override { entity().translate({speed * delta(), 0, 0}); }
};

using rendertest::addMesh;

}  // namespace

TEST(DrawListSteady, ASteadySceneAllocatesNothingPerFrame) {
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& cam = scene.createEntity("Main Camera");
    cam.setPosition({0, 2, -10});
    cam.addComponent<Camera>();
    scene.setMainCamera(cam);
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>(), glass = std::make_shared<Material>();
    blue->setTexture(Material::kMainTex, "textures/a-texture-name-too-long-for-the-small-string.png");
    glass->setColor({1, 1, 1, 0.4f});
    for (int i = 0; i < 300; ++i) addMesh(scene, "mesh/cube", red, {float(i % 30), float(i / 30), 5});
    for (int i = 0; i < 40; ++i) addMesh(scene, "mesh/sphere", blue, {float(i), -2, 5});
    Entity& mover = scene.createEntity("Mover");
    mover.addComponent<Drift>().speed = 3;
    addMesh(scene, "mesh/cube", red, {0, 0, 0}, &mover).entity().setLocalScale({-1, 1, 1});  // a mirrored instance
    for (int i = 0; i < 6; ++i)
        addMesh(scene, "mesh/cube", glass, {float(i) * 0.5f, 0, float(i)}).entity().addComponent<Drift>().speed =
            float(i % 3) - 1;
    auto& laser = scene.createEntity("Laser", &mover).addComponent<LineRenderer>();
    laser.useWorldSpace = false;
    laser.setPositionCount(3);
    laser.setPosition(0, {0, 0, 3});
    laser.setPosition(1, {1, 1, 3});
    laser.setPosition(2, {2, 0, 4});
    auto& sparks = scene.createEntity("Sparks").addComponent<ParticleEffect>();
    sparks.loop = true;
    sparks.stopAction = ParticleStopAction::None;
    scene.start();

    render::DrawList list;
    auto build = [&] { render::buildDrawList(scene, *render::findCamera(scene), 0.5625f, list); };
    for (int i = 0; i < 30; ++i) world.step(), build();  // past the first burst's end: every buffer at its size
    const int calls = list.drawCalls();
    long counted = 0;
    for (int i = 0; i < 60; ++i) {
        world.step();
        const long before = testing_support::heapAllocations.load();
        build();
        counted += testing_support::heapAllocations.load() - before;
    }
    EXPECT_EQ(counted, 0) << "allocations while building 60 steady frames";
    EXPECT_EQ(list.drawCalls(), calls);
    ASSERT_EQ(list.dynamic.size(), 2u) << "the laser and the sparks";
}

// A triangle is drawn when its winding on screen, under the batch's front-face rule, says front; it must be
// drawn exactly when its outward normal faces the eye. Cases: the camera as scenes place it, turned round and
// rolled, and instances mirrored on one or two axes (two mirrors cancel).
TEST(DrawListSteady, CullingKeepsTheFacesTurnedTowardsTheCamera) {
    struct Case {
        const char* name;
        Vec3 camEuler, scale;
    } cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}},
        {"camera pitched, yawed and rolled", {25, 150, 40}, {1, 1, 1}},
        {"mirrored in x", {10, 20, 0}, {-1, 1, 1}},
        {"mirrored in x and y", {10, 20, 0}, {-1, -1, 1}},
        {"mirrored in z, squashed", {-15, -60, 0}, {0.5f, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Scene& scene = world.resetScene();
        Entity& cam = scene.createEntity("Main Camera");
        cam.setRotation(eulerDegrees(c.camEuler.x, c.camEuler.y, c.camEuler.z));
        cam.setPosition(cam.rotation() * Vec3{0.3f, 0.2f, -6});  // looking at the cube, a little off centre
        auto& camera = cam.addComponent<Camera>();
        scene.setMainCamera(cam);
        Entity& cube = addMesh(scene, "mesh/cube", nullptr, {0, 0, 0}).entity();
        cube.setRotation(eulerDegrees(20, 35, 0));
        cube.setLocalScale(c.scale);
        scene.start();
        world.step();

        render::DrawList list;
        render::buildDrawList(scene, camera, 1, list);
        ASSERT_EQ(list.opaque.size(), 1u);
        const render::Batch& b = list.opaque[0];
        const glm::mat4 model = b.models[0], vp = camera.projectionMatrix(1) * camera.viewMatrix();
        const bool clockwise = render::frontFaceClockwise(vp, b.mirrored);
        const Mesh& mesh = *b.mesh;
        int drawn = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            Vec3 world3[3];
            glm::vec2 ndc[3];
            for (int k = 0; k < 3; ++k) {
                glm::vec4 w = model * glm::vec4(mesh.vertices[mesh.indices[t + k]].position, 1);
                world3[k] = Vec3(w);
                glm::vec4 clip = vp * w;
                ndc[k] = glm::vec2(clip) / clip.w;
            }
            Vec3 normal = glm::cross(world3[1] - world3[0], world3[2] - world3[0]);
            if (c.scale.x * c.scale.y * c.scale.z < 0) normal = -normal;  // a mirror turns the faces' order inside out
            bool facesEye = glm::dot(normal, cam.position() - world3[0]) > 0;
            glm::vec2 e1 = ndc[1] - ndc[0], e2 = ndc[2] - ndc[0];
            float area = e1.x * e2.y - e1.y * e2.x;  // > 0: counter-clockwise with y up, as glFrontFace counts
            bool front = clockwise ? area < 0 : area > 0;
            EXPECT_EQ(front, facesEye) << "triangle " << t / 3;
            drawn += front;
        }
        EXPECT_EQ(drawn > 0 && drawn < 12, true) << "some faces of a cube are hidden, some shown";
        EXPECT_EQ(b.mirrored, c.scale.x * c.scale.y * c.scale.z < 0);
    }
}
