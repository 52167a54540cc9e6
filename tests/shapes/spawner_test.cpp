// The shape spawner on the classic fixture: each side's launch timeline, what a launch gives the shape, the
// draws, the ghost showing the coming shape and the two status bars.
#include <gtest/gtest.h>

#include "classic_level.h"

namespace {

using shapestest::ClassicLevel;

TEST(Debug, Positions) {
    ClassicLevel c;
    ASSERT_TRUE(c.loaded);
    c.start();
    for (int i = 0; i < 200; ++i) {
        c.world.step(1);
        if (i % 10 == 0) {
            host::Vec3 g = c.find("Ghost").position();
            std::printf("%d ghost %.2f %.2f %.2f  target %d\n", i, g.x, g.y, g.z, c.cellIndex(c.ghost().nearestTarget().get()));
            for (auto* s : c.shapes(true)) {
                host::Vec3 p = s->entity().position();
                std::printf("   shape %.2f %.2f %.2f arrived %d scale %.2f\n", p.x, p.y, p.z, s->Arrived, s->entity().localScale().x);
            }
        }
    }
}

}  // namespace
