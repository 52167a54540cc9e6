// The ragdoll props loaded from a scene file: authored fields and in-template references reach the spawned
// copies, the spawner uses its authored templates and offset, a resting shot hangs, a layer-16 dummy is caught.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/world.h"
#include "host/physics/physics.h"
#include "host/render/mesh_renderer.h"
#include "host/render/register.h"
#include "stickmen/register.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickman_spawner.h"
#include "support/fixtures.h"

namespace {

class RagdollPropsScene : public ::testing::Test {
protected:
    void SetUp() override {
        host::physics::registerComponents();
        host::render::registerComponents();
        game::registerStickmenComponents();
        ASSERT_TRUE(testing_support::loadFixtureScene(world, "stickmen/scenes/props.yaml", "stickmen"));
    }
    host::Entity* find(const std::string& path) { return world.scene().findPath(path); }

    host::TestWorld world;
};

TEST_F(RagdollPropsScene, AuthoredPropsBehaveInTheFrameLoop) {
    host::Entity& shotRoot = *find("Shot");
    game::ShootableStickman& shot = *shotRoot.find<game::ShootableStickman>();
    EXPECT_EQ(shot.RandomTorqueForceMin, 1);
    EXPECT_EQ(shot.RandomTorqueForceMax, 2);
    host::Entity& head = *find("Shot/Hips/Head");
    EXPECT_EQ(shot.HeadRB.get(), head.find<host::Rigidbody>());  // the instance's own head, not the template's
    EXPECT_EQ(shot.Renderer.get(), head.find<host::MeshRenderer>());
    std::vector<std::string> bones;
    for (auto& c : shot.ragdollColliders()) bones.push_back(c->entity().name());
    EXPECT_EQ(bones, (std::vector<std::string>{"Hips", "Head"}));

    game::StickmanSpawner& spawner = *find("Main Camera")->find<game::StickmanSpawner>();
    spawner.SpawnStickman({30, 0, 0}, true);
    spawner.SpawnStickman({40, 0, 0}, false);
    std::vector<std::string> spawned;
    for (auto& e : world.scene().roots())
        if (e->position().x >= 30) spawned.push_back(e->name());
    EXPECT_EQ(spawned, (std::vector<std::string>{"ShotStickman", "DummyStickman"}));

    host::Ref<host::Entity> dummy = *find("Dummy");
    world.step(120);
    EXPECT_FALSE(dummy);                 // fell into the catcher on layer 16, hierarchy and all
    EXPECT_GT(head.position().y, 9.0f);  // a shot at rest is stopped again on every frame
    EXPECT_NEAR(head.position().x, 0.0f, 1e-3f);
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

}  // namespace
