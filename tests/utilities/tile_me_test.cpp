// TileMe through the frame loop: the main texture's tiling is half the local x and z scale of the TileMe's own
// entity (not its world scale, not the renderer child's scale), set once on the renderer's own material copy.
#include "utilities/tile_me.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/render/mesh_renderer.h"
#include "utilities_scene.h"

namespace {

struct TilingCase {
    const char* name;
    const char* entities;
    const char* rendererPath;  // the entity whose renderer is tiled
    host::Vec2 tiling;
};
void PrintTo(const TilingCase& c, std::ostream* os) { *os << c.name; }

class TileMeTiling : public ::testing::TestWithParam<TilingCase> {};

TEST_P(TileMeTiling, FollowsTheLocalScaleOfItsOwnEntity) {
    const TilingCase& k = GetParam();
    host::TestWorld world;
    ASSERT_TRUE(utilities_test::loadEntities(world, k.entities));
    world.step();
    host::Renderer& renderer = *world.scene().findPath(k.rendererPath)->find<host::Renderer>();
    const host::Vec2 tiling = renderer.sharedMaterial()->textureScale(host::Material::kMainTex);
    EXPECT_FLOAT_EQ(tiling.x, k.tiling.x);
    EXPECT_FLOAT_EQ(tiling.y, k.tiling.y);
}

constexpr const char* kSurface = "MeshFilter: { mesh: mesh/cube }, MeshRenderer: { material: materials/floor }";

INSTANTIATE_TEST_SUITE_P(
    Scales, TileMeTiling,
    ::testing::Values(
        TilingCase{"unitScale",
                   "  - { name: Floor, components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: { material: "
                   "materials/floor }, TileMe: {} } }\n",
                   "Floor",
                   {0.5f, 0.5f}},
        TilingCase{"tenBySix",
                   "  - { name: Floor, scale: [10, 1, 6], components: { MeshFilter: { mesh: mesh/cube }, "
                   "MeshRenderer: { material: materials/floor }, TileMe: {} } }\n",
                   "Floor",
                   {5, 3}},
        // The parent's scale 4 makes the world scale [8, 4, 12]; only the local [2, 1, 3] counts.
        TilingCase{"underAScaledParent",
                   "  - name: Holder\n    scale: 4\n    children:\n"
                   "      - { name: Floor, scale: [2, 1, 3], components: { MeshFilter: { mesh: mesh/cube }, "
                   "MeshRenderer: { material: materials/floor }, TileMe: {} } }\n",
                   "Holder/Floor",
                   {1, 1.5f}},
        // The renderer sits on a child scaled 3; the TileMe's entity is [4, 1, 8].
        TilingCase{"rendererOnAScaledChild",
                   "  - name: Floor\n    scale: [4, 1, 8]\n    components: { TileMe: {} }\n    children:\n"
                   "      - { name: Surface, scale: 3, components: { MeshFilter: { mesh: mesh/cube }, "
                   "MeshRenderer: { material: materials/floor } } }\n",
                   "Floor/Surface",
                   {2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileMe, TilesItsRenderersOwnCopyOnceAndSkipsInactiveChildren) {
    host::TestWorld world;
    ASSERT_TRUE(utilities_test::loadEntities(
        world, std::string("  - name: Floor\n    scale: [6, 1, 2]\n    components: { TileMe: {} }\n"
                           "    children:\n"
                           "      - { name: Hidden, active: false, components: { ") +
                   kSurface + " } }\n" + "      - { name: Shown, components: { " + kSurface + " } }\n" +
                   "  - { name: Neighbour, components: { " + kSurface + " } }\n"));
    host::Entity& floor = *world.scene().findPath("Floor");
    host::Renderer& shown = *world.scene().findPath("Floor/Shown")->find<host::Renderer>();
    host::Renderer& neighbour = *world.scene().findPath("Neighbour")->find<host::Renderer>();
    world.step();
    const game::TileMe& tile = *floor.find<game::TileMe>();
    EXPECT_EQ(tile.tiledMaterial(), shown.sharedMaterial());  // the inactive first child is passed over
    EXPECT_NE(tile.tiledMesh(), nullptr);
    EXPECT_EQ(shown.sharedMaterial()->textureScale(host::Material::kMainTex), host::Vec2(3, 1));
    // The shared material, and so every other renderer using it, keeps the authored tiling.
    EXPECT_EQ(neighbour.sharedMaterial()->textureScale(host::Material::kMainTex), host::Vec2(1, 1));

    floor.setLocalScale({20, 1, 20});  // later scale changes are not followed
    world.step(2);
    EXPECT_EQ(shown.sharedMaterial()->textureScale(host::Material::kMainTex), host::Vec2(3, 1));
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

}  // namespace
