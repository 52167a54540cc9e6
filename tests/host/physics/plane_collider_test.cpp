// PlaneCollider, the floor slab: what lands on its top face rests there and collides with it like a box of the
// same size (events included); what is past its side edges, or slides off one, falls by it.
#include "physics_fixture.h"

namespace host::physics_test {
namespace {

struct FloorCase {
    const char* name;
    Vec3 dropAt;
    Vec3 push;     // velocity given once it has landed
    bool restsOn;  // still on the top face at the end
};

class PlaneColliderFloor : public PhysicsTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(PlaneColliderFloor, HoldsWhatIsOverItLikeABox) {
    const FloorCase& k = GetParam();
    Entity& floor = make("Floor", {0, -0.5f, 0});  // top face at y = 0, edges at x = +-4 and z = +-3
    floor.addComponent<PlaneCollider>().size = {8, 1, 6};
    record(floor);
    Entity& crate = make("Crate", k.dropAt);
    box(crate, {1, 1, 1});
    Rigidbody& rb = body(crate);
    record(crate);
    scene->start();
    world.step(100);
    if (k.push != Vec3(0)) {
        rb.setVelocity(k.push);
        world.step(150);
    }
    if (k.restsOn) {
        EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
        EXPECT_EQ(count("Crate hit Floor"), 1);
        EXPECT_EQ(count("Floor hit Crate"), 1);
    } else {
        EXPECT_LT(crate.position().y, -1.5f);  // below the slab's bottom
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaneColliderFloor,
                         ::testing::Values(FloorCase{"landsInTheMiddle", {0, 1, 0}, {0, 0, 0}, true},
                                           FloorCase{"landsOnACorner", {3.7f, 1, -2.7f}, {0, 0, 0}, true},
                                           FloorCase{"fallsPastTheSide", {5, 1, 0}, {0, 0, 0}, false},
                                           FloorCase{"fallsPastTheFarEdge", {0, 1, 3.8f}, {0, 0, 0}, false},
                                           FloorCase{"isPushedAlongTheTop", {0, 1, 0}, {2, 0, 0}, true},
                                           FloorCase{"isPushedOffAnEdge", {2, 1, 0}, {12, 0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host::physics_test
