// Particle effects through the frame loop: a burst plays on the first frame and ends as its stop action says.
#include <gtest/gtest.h>

#include "host/core/world.h"
#include "host/render/particle_effect.h"

using namespace host;

// Steps particle effects through frames of 0.1 s and reads isPlaying() and particles() in between.
// The first step after the scene starts emits the burst; later steps age it until the stop action
// or the loop decides what follows.
TEST(ParticleEffect, BurstEndsWithItsStopAction) {
    struct Case {
        ParticleStopAction action;
        bool existsAfter, activeAfter;
    } cases[] = {
        {ParticleStopAction::Destroy, false, false},
        {ParticleStopAction::Disable, true, false},
        {ParticleStopAction::None, true, true},
    };
    for (const Case& c : cases) {
        TestWorld world(0.1f);
        Scene& scene = world.resetScene();
        Entity& e = scene.createEntity("Confetti");
        auto& fx = e.addComponent<ParticleEffect>();
        fx.burstCount = 20;
        fx.lifetime = 0.5f;
        fx.stopAction = c.action;
        // Ref handles are used because the Destroy case removes the entity during a step. The
        // handle then tests false, and the checks that read the effect are skipped.
        Ref<Entity> ref(e);
        Ref<ParticleEffect> fxRef(fx);
        scene.start();
        world.step();
        ASSERT_TRUE(fxRef->isPlaying());
        EXPECT_EQ(fxRef->particles().size(), 20u);
        world.step(6);  // 0.6 s: past every particle's life
        EXPECT_EQ(static_cast<bool>(ref), c.existsAfter);
        if (ref) {
            EXPECT_EQ(ref->activeSelf(), c.activeAfter);
            EXPECT_FALSE(fxRef->isPlaying());
            EXPECT_TRUE(fxRef->particles().empty());
        }
    }
}

TEST(ParticleEffect, PausedGameFreezesParticlesAndLoopingReplays) {
    TestWorld world(0.1f);
    Scene& scene = world.resetScene();
    auto& fx = scene.createEntity("Smoke").addComponent<ParticleEffect>();
    fx.lifetime = 0.3f;
    fx.loop = true;
    scene.start();
    world.step();
    world.time().timeScale = 0;
    auto before = fx.particles()[0].position;
    world.step(10);
    // Compared exactly: at time scale 0, ten frames may not move a particle at all.
    EXPECT_EQ(fx.particles()[0].position, before);
    world.time().timeScale = 1;
    // Ten frames make 1 s, over three lifetimes of 0.3 s, so particles found now belong to a later
    // burst.
    world.step(10);
    EXPECT_TRUE(fx.isPlaying()) << "a looping effect starts a new burst";
    EXPECT_FALSE(fx.particles().empty());
}
