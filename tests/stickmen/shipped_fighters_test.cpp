// The shipped fighting stickmen (content/templates/stickman-friendly and -enemy, animations/stickman) dropped into
// the arena fixture: each meets the fighter contract, lands, registers, reaches its attacking box and kicks
// through the attack clip's event, with every bone of the animation found; each kick's spark removes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "arena.h"
#include "host/animation/animation.h"
#include "host/content/library.h"

namespace {

using stickmentest::Arena;

TEST(ShippedFighters, LandRunToTheirBoxAndKick) {
    host::content::Library content(WALLCLASH_CONTENT_DIR);
    for (const bool friendly : {true, false}) {
        SCOPED_TRACE(friendly ? "friendly" : "enemy");
        Arena a;  // one each: an enemy would go for the friendly
        host::content::Errors errors;
        const std::string path = friendly ? "templates/stickman-friendly" : "templates/stickman-enemy";
        host::TemplateRef tmpl = content.loadTemplate(path, host::content::Site{"test", {}, "test"}, errors, false);
        ASSERT_TRUE(tmpl) << host::content::errorLines(errors).front();
        EXPECT_EQ(host::animation::unreachableEvents(*tmpl->root->find<host::Animator>()), "");

        host::Ref<host::Entity> e = a.world.scene().spawn(tmpl, {6, 0.02f, 0}, host::eulerDegrees(0, 180, 0));
        host::Ref<game::StickmanController> s = e->getComponent<game::StickmanController>();
        EXPECT_EQ(s->ragdollColliders().size(), 12u);
        for (int i = 0; i < 300 && !s->attackingCastle(); ++i) a.world.step();
        EXPECT_TRUE(s->addedToList());
        ASSERT_TRUE(s->attackingCastle());
        // Every punch flashes a spark at the fist, and each spark leaves again: a long fight keeps only the
        // latest few, not one per punch.
        int framesWithSpark = 0, mostAtOnce = 0;
        for (int i = 0; i < 360; ++i) {
            a.world.step();
            int sparks = 0;
            for (auto& root : a.world.scene().roots())
                if (root->name() == "KickSpark") ++sparks;
            framesWithSpark += sparks > 0;
            mostAtOnce = std::max(mostAtOnce, sparks);
        }
        EXPECT_EQ(Arena::animator(s).currentState(), "Attack");
        EXPECT_GE(framesWithSpark, 3);
        EXPECT_LE(mostAtOnce, 2);
        EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
    }
}

}  // namespace
