// A stickman on the arena floor hears one "Ground" collision-begin for as long as it stands or runs on it.
#include <gtest/gtest.h>

#include "arena.h"
#include "host/physics/contact.h"

namespace stickmentest {
namespace {

/// Counts the collision-begins its entity hears from the "Ground".
struct GroundBegins : host::Component {
    int count = 0;
    void onCollisionBegin(const host::Contact& c) override {
        if (host::Entity* other = c.otherParty.get(); other && other->compareTag("Ground")) ++count;
    }
};

TEST(GroundContact, OneBeginWhileStandingOrRunning) {
    for (const float speed : {0.0f, 3.0f}) {
        Arena a;
        host::Ref<StickmanController> s = a.spawn(true, -3, 0);
        s->Speed = speed;
        auto& begins = s->entity().addComponent<GroundBegins>();
        for (int i = 0; i < 300; ++i) a.world.step();
        EXPECT_TRUE(s->landed());
        EXPECT_EQ(begins.count, 1) << "speed " << speed;
    }
}

}  // namespace
}  // namespace stickmentest
