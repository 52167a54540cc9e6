// Batching: one draw per mesh-material pair for opaque renderers, transparent ones back to front, hidden ones
// not at all; and the shadow map's fit around what the camera sees.
#include "host/render/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/component_wise.hpp>

#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/line_renderer.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "render_scene.h"

using namespace host;

using rendertest::addMesh;

// Batches are checked by position in the list, so the order of creation matters: the red cubes,
// blue cubes and red spheres made here come back as opaque batches 0, 1 and 2.
TEST(DrawList, GroupsByMeshAndMaterialAndSortsTransparentBackToFront) {
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& cam = scene.createEntity("Main Camera");
    cam.addComponent<Camera>();
    scene.setMainCamera(cam);
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    auto glass = std::make_shared<Material>();
    // An alpha below 1 is what sends the meshes of this material to the transparent list instead
    // of the opaque one.
    glass->setColor({1, 1, 1, 0.5f});
    for (int i = 0; i < 50; ++i) addMesh(scene, "mesh/cube", red, {float(i), 0, 10});
    for (int i = 0; i < 30; ++i) addMesh(scene, "mesh/cube", blue, {float(i), 1, 10});
    for (int i = 0; i < 10; ++i) addMesh(scene, "mesh/sphere", red, {float(i), 2, 10});
    // Three ways to be left out: a disabled renderer, an inactive entity and a filter without a
    // mesh. If the first two were drawn, the red cube batch would hold 52 models instead of 50.
    addMesh(scene, "mesh/cube", red, {0, 0, 10}).setEnabled(false);
    addMesh(scene, "mesh/cube", red, {0, 0, 10}).entity().setActive(false);
    addMesh(scene, "mesh/cube", nullptr, {0, 0, 10}).entity().find<MeshFilter>()->mesh = nullptr;
    // Created at depths 5, 20 and 12, an order that is neither ascending nor descending, so the
    // expected 20, 12, 5 can only come from sorting.
    auto& nearGlass = addMesh(scene, "mesh/cube", glass, {0, 0, 5});
    auto& farGlass = addMesh(scene, "mesh/cube", glass, {0, 0, 20});
    auto& midGlass = addMesh(scene, "mesh/sphere", glass, {0, 0, 12});
    scene.start();
    world.step();

    render::DrawList list;
    render::buildDrawList(scene, *render::findCamera(scene), 0.5625f, list);
    ASSERT_EQ(list.opaque.size(), 3u);
    EXPECT_EQ(list.opaque[0].models.size(), 50u);
    EXPECT_EQ(list.opaque[1].models.size(), 30u);
    EXPECT_EQ(list.opaque[2].models.size(), 10u);
    ASSERT_EQ(list.transparent.size(), 3u);
    // Column 3 of a model matrix is its translation, so this reads the depth of the batch's first
    // instance.
    auto z = [](const render::Batch& b) { return b.models[0][3].z; };
    EXPECT_EQ(z(list.transparent[0]), farGlass.entity().position().z);
    EXPECT_EQ(z(list.transparent[1]), midGlass.entity().position().z);
    EXPECT_EQ(z(list.transparent[2]), nearGlass.entity().position().z);
    // Three opaque batches plus three transparent ones. The near and far glass cubes share mesh
    // and material but still cost a draw each, because the sphere has to be drawn between them.
    EXPECT_EQ(list.drawCalls(), 6);

    // Doubling the entities leaves the draw calls alone; a new pair adds one.
    for (int i = 0; i < 90; ++i) addMesh(scene, "mesh/cube", red, {float(i), 3, 10});
    // Both the mesh kind and the material matter for the pair: blue is already in use, but not
    // with a capsule, so this makes the fourth opaque batch.
    addMesh(scene, "mesh/capsule", blue, {0, 4, 10});
    world.step();
    // The same list is filled again, and a build replaces what it held: 50 + 90 gives 140 red
    // cubes, where appending to the old 50 would give 190.
    render::buildDrawList(scene, *render::findCamera(scene), 0.5625f, list);
    EXPECT_EQ(list.opaque.size(), 4u);
    EXPECT_EQ(list.opaque[0].models.size(), 140u);
}

TEST(DrawList, AMeshFiltersCentreAndSizePlaceTheMeshAsAChildEntityWould) {
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& cam = scene.createEntity("Main Camera");
    cam.addComponent<Camera>();
    scene.setMainCamera(cam);
    // Two materials keep the two boxes in separate batches, so that their matrices can be compared
    // one against the other.
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    const Quat turn = glm::angleAxis(0.7f, glm::normalize(Vec3(1, 2, 0)));
    // A turned, scaled bone drawing its box itself, and the same box as a child entity of the box's scale.
    MeshRenderer& bone = addMesh(scene, "mesh/cube", red, {1, 2, 10});
    bone.entity().setRotation(turn);
    bone.entity().setLocalScale(Vec3(0.35f));
    MeshFilter& placed = *bone.entity().find<MeshFilter>();
    // Centre and size are in the entity's local space, so the bone's turn and its 0.35 scale apply
    // on top: the box is 0.3 * 0.35 = 0.105 tall and its centre is shifted by -0.15 * 0.35 =
    // -0.0525 along the bone's own y.
    placed.center = {0, -0.15f, 0.05f};
    placed.size = {0.08f, 0.3f, 0.1f};
    Entity& other = scene.createEntity("Other");
    other.setPosition({1, 2, 10});
    other.setRotation(turn);
    other.setLocalScale(Vec3(0.35f));
    MeshRenderer& look = addMesh(scene, "mesh/cube", blue, {0, 0, 0}, &other);
    // Replaces the position addMesh gave the child with the offset in its parent's space, the
    // counterpart of the filter's centre.
    look.entity().setLocalPosition(placed.center);
    look.entity().setLocalScale(placed.size);
    scene.start();
    world.step();

    render::DrawList list;
    render::buildDrawList(scene, *render::findCamera(scene), 1, list);
    ASSERT_EQ(list.opaque.size(), 2u);
    const glm::mat4 a = list.opaque[0].models.at(0), b = list.opaque[1].models.at(0);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << c << "," << r;
}

TEST(DrawList, LinesDrawThroughTheirPointsAndWholeEffectsCountOnce) {
    TestWorld world;
    Scene& scene = world.resetScene();
    // No main camera is set in this scene; findCamera still has to return this one, since its
    // result is dereferenced below.
    scene.createEntity("Cam").addComponent<Camera>();
    auto& line = scene.createEntity("Laser").addComponent<LineRenderer>();
    // The count comes first because setPosition accepts only indices below it.
    line.setPositionCount(3);
    line.setPosition(0, {0, 0, 5});
    line.setPosition(1, {1, 0, 5});
    line.setPosition(2, {1, 1, 5});
    line.setPosition(3, {9, 9, 9});  // out of range: logged, not written
    scene.start();
    world.step();
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.position(2), (Vec3{1, 1, 5}));
    ASSERT_EQ(world.errors().size(), 1u);
    EXPECT_NE(world.errors()[0].find("point index 3"), std::string::npos);

    render::DrawList list;
    render::buildDrawList(scene, *render::findCamera(scene), 1, list);
    ASSERT_EQ(list.dynamic.size(), 1u);
    EXPECT_EQ(list.dynamic[0].vertices.size(), 12u) << "two segments, two triangles each";
    line.setEnabled(false);
    // Built again without a world step in between: the enabled flag is read during the build, and
    // the laser's entry from the previous build must be gone.
    render::buildDrawList(scene, *render::findCamera(scene), 1, list);
    EXPECT_TRUE(list.dynamic.empty());
}

TEST(Mesh, BuiltinsAreWellFormedAndBadgesShowTheirDigit) {
    std::size_t prevBadge = 0;
    for (const std::string& name : Mesh::builtinNames()) {
        auto m = Mesh::builtin(name);
        ASSERT_TRUE(m) << name;
        // Compares pointers, not contents: asking twice for one name must give the same mesh
        // object.
        EXPECT_EQ(m, Mesh::builtin(name)) << "built-ins are shared";
        EXPECT_EQ(m->indices.size() % 3, 0u) << name;
        for (auto i : m->indices) ASSERT_LT(i, m->vertices.size()) << name;
        EXPECT_EQ(m->indices.empty(), name == "mesh/badge-0") << name;
        if (name == "mesh/badge-1") prevBadge = m->indices.size();
        // Compares with the index count stored when badge-1 came by, so builtinNames has to list
        // badge-1 before badge-8.
        if (name == "mesh/badge-8") {
            EXPECT_GT(m->indices.size(), prevBadge) << "8 lights every segment, 1 only two";
        }
    }
    // Unknown names give null instead of a fallback mesh, and badges stop at a single digit.
    EXPECT_EQ(Mesh::builtin("mesh/teapot"), nullptr);
    EXPECT_EQ(Mesh::builtin("mesh/badge-10"), nullptr);
}

TEST(ShadowMap, FitsTheCastersInViewSkipsFarOnesAndStandsStillInWholeTexels) {
    TestWorld world;
    Scene& scene = world.resetScene();
    Entity& cam = scene.createEntity("Main Camera");
    cam.setPosition({0, 5, -10});
    cam.setRotation(eulerDegrees(20, 0, 0));
    cam.addComponent<Camera>();
    scene.setMainCamera(cam);
    auto stone = std::make_shared<Material>();
    addMesh(scene, "mesh/cube", stone, {0, 1, 5});
    addMesh(scene, "mesh/cube", stone, {3, 2, 12});
    addMesh(scene, "mesh/cube", stone, {0, 1, 400});  // far past the shadows' reach
    scene.start();
    world.step();
    render::DrawList list;
    // A reference, so the camera moves made further down are seen by the later shadowViewProj
    // calls.
    const Camera& camera = *render::findCamera(scene);
    render::buildDrawList(scene, camera, 0.5625f, list);
    const Vec3 sun = glm::normalize(Vec3{0.3f, -1, 0.4f});
    const int size = 1024;
    glm::mat4 m;
    ASSERT_TRUE(render::shadowViewProj(list, camera, 0.5625f, sun, 40, size, m));
    // Drops w without dividing by it, which is right only while the shadow matrix is affine and w
    // stays 1.
    auto mapped = [&](Vec3 p) { return Vec3(m * glm::vec4(p, 1)); };
    for (Vec3 centre : {Vec3{0, 1, 5}, Vec3{3, 2, 12}})
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick the signs of the unit cube's half extents: c = 5 gives +0.5,
            // -0.5, +0.5. The largest absolute coordinate must stay within 1, so depth is checked
            // along with x and y.
            const Vec3 p = mapped(centre + Vec3{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f});
            EXPECT_LE(glm::compMax(glm::abs(p)), 1.0f) << "a corner of the caster at z " << centre.z;
        }
    const Vec3 far = mapped({0, 1, 400});
    // Being outside on one of the two map axes is enough; depth is not looked at.
    EXPECT_GT(std::max(std::abs(far.x), std::abs(far.y)), 1.0f) << "the far cube takes no room in the map";

    // A small step of the camera moves the map by whole texels, so shadow edges do not crawl.
    cam.setPosition({0.013f, 5, -10});
    glm::mat4 moved;
    // The draw list is not rebuilt, so the casters are identical and the camera's position is the
    // only thing that differs between the two matrices.
    ASSERT_TRUE(render::shadowViewProj(list, camera, 0.5625f, sun, 40, size, moved));
    // The map's x runs from -1 to 1 over 1024 texels, so a difference times 512 is in texels:
    // 0.00390625 would be exactly 2. The same world point goes through both matrices, and the
    // shift may be zero but not a fraction.
    const float shift = (Vec3(moved * glm::vec4(0, 1, 5, 1)).x - mapped({0, 1, 5}).x) * size / 2;
    EXPECT_NEAR(shift, std::round(shift), 1e-2f);

    // Nothing near the view: nothing to draw into a map.
    cam.setPosition({0, 5, 2000});
    // With the camera beyond even the cube at z 400, the fit reports false, and a caller has to
    // check that before using the matrix.
    EXPECT_FALSE(render::shadowViewProj(list, camera, 0.5625f, sun, 40, size, moved));
}
