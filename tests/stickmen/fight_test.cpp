// Fighting and dying through the real frame loop and real Bullet contacts: contact kills (whichever event comes
// first), touches that kill nobody, the dead layer, material and ragdoll, the level's end for each outcome, the
// fade on real time (also with game time stopped), the kick effect from the attack clip's event, and the trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "arena.h"
#include "host/physics/collider.h"

namespace {

using stickmentest::Arena;

/// Two stickmen on a line along x: the first runs +x (towards the staging point) into the second, which stands.
struct TouchCase {
    const char* name;
    bool firstFriendly, secondFriendly;
    /// Order of landing: true lands the first before the second.
    bool firstLandsFirst;
    /// The enemy registers on landing; an unregistered enemy always targets the player's castle.
    bool enemyRegisters;
    /// The standing one is given the runner as its target (same side: the tag alone must keep them alive).
    bool secondTargetsFirst;
    bool die;
};

const TouchCase kTouches[] = {
    // The friendly lands first, so the enemy picks it and is chased back: each has the other as its target.
    {"friendly_landed_first_both_target", true, false, true, true, false, true},
    // The enemy lands first and takes the newcomer; the friendly's own pick turns it back to its castle.
    {"enemy_landed_first_only_it_targets", true, false, false, true, false, true},
    // The enemy runs into a friendly that it picked, the friendly standing.
    {"enemy_runs_into_its_pick", false, true, true, true, false, true},
    // Neither has the other as its target: the enemy never registered, so it targets the player's castle.
    {"opponents_that_target_castles", true, false, true, false, false, false},
    {"two_friendlies", true, true, true, true, true, false},
    {"two_enemies", false, false, true, true, true, false},
};

class StickmanTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(StickmanTouch, KillsOnlyAnOpposingStickmanThatIsTheTarget) {
    const TouchCase& c = GetParam();
    Arena a;
    auto spawnAt = [&](bool friendly, float x) {
        auto s = a.spawn(friendly, x);
        s->AddToListWhenGrounded = friendly || c.enemyRegisters;
        s->Speed = 0;
        for (int i = 0; i < 30 && !s->landed(); ++i) a.world.step();
        return s;
    };
    host::Ref<game::StickmanController> first, second;
    if (c.firstLandsFirst) {
        first = spawnAt(c.firstFriendly, 0);
        second = spawnAt(c.secondFriendly, 3);
    } else {
        second = spawnAt(c.secondFriendly, 3);
        first = spawnAt(c.firstFriendly, 0);
    }
    if (c.secondTargetsFirst) second->PickOpponent(host::Ref<host::Entity>(first->entity()));
    first->Speed = 4;
    bool met = false;
    for (int i = 0; i < 90 && !first->dead; ++i) {
        a.world.step();
        met = met || glm::distance(first->entity().position(), second->entity().position()) < 0.65f;
    }
    EXPECT_TRUE(met);
    EXPECT_EQ(first->dead, c.die);
    EXPECT_EQ(second->dead, c.die);
    if (c.die) {
        EXPECT_FALSE(first->isPicked);
        EXPECT_FALSE(second->isPicked);
        EXPECT_TRUE(a.targets().FriendlyTargets.empty());
        EXPECT_TRUE(a.targets().EnemyTargets.empty());
        EXPECT_EQ(a.trace("stickman_killed").size(), 2u);
        for (const auto& e : a.trace("stickman_killed")) EXPECT_EQ(e["cause"], "contact");
        for (auto* s : {&first, &second}) {
            const host::Entity& root = (*s)->entity();
            EXPECT_EQ(root.layer(), game::StickmanController::kDeadLayer);
            EXPECT_EQ(root.findPath("Hips/Head")->layer(), game::StickmanController::kDeadLayer);
            EXPECT_FALSE(root.findPath("Hips")->find<host::Collider>()->isTrigger());
            EXPECT_FALSE(root.findPath("Hips")->find<host::Rigidbody>()->isKinematic());
            EXPECT_FALSE(Arena::animator(*s).enabled());
            // Painted dead (the fade has since made the renderer its own copy of the dead material).
            EXPECT_EQ((*s)->Renderer->sharedMaterial()->path, "materials/dead (instance)");
        }
    } else {
        EXPECT_TRUE(a.trace("stickman_killed").empty());
    }
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Stickmen, StickmanTouch, ::testing::ValuesIn(kTouches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StickmanFight, ACastleThatCarriesASideTagKillsNobody) {
    // The enemy castle is tagged "Enemy" in the arena; moved into the way to the staging point, the friendly that
    // targets it runs into it.
    Arena a;
    a.enemyCastle().setPosition({5, 0, 0});
    auto f = a.spawnLanded(true, 2);
    ASSERT_EQ(Arena::targetOf(f), &a.enemyCastle());
    f->Speed = 4;
    a.world.step(60);
    EXPECT_NEAR(f->entity().position().x, 3.2f, 0.1f);  // held against the castle's face
    EXPECT_FALSE(f->dead);
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

/// The level's end for one outcome.
struct EndCase {
    const char* name;
    bool completed;
};

class LevelEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(LevelEnd, WinnersCelebrateOnceGroundedLosersDieAllFaceTheFixedHeading) {
    const bool won = GetParam().completed;
    Arena a;
    auto friendly = a.spawnLanded(true, -6);
    auto enemy = a.spawnLanded(false, 6);
    friendly->Speed = enemy->Speed = 4;
    a.world.step(5);
    auto airborneFriendly = a.spawn(true, -12, 0, 3);
    auto airborneEnemy = a.spawn(false, 12, 0, 3);
    game::LevelManager& level = a.level();
    level.LevelEnded = true;
    (won ? level.LevelCompleted : level.LevelFailed) = true;
    a.world.step(1);

    auto& winner = won ? friendly : enemy;
    auto& loser = won ? enemy : friendly;
    auto& winnerInAir = won ? airborneFriendly : airborneEnemy;
    auto& loserInAir = won ? airborneEnemy : airborneFriendly;
    EXPECT_TRUE(loser->dead);
    EXPECT_TRUE(loserInAir->dead);
    EXPECT_FALSE(winner->dead);
    EXPECT_TRUE(Arena::body(winner).isKinematic());
    EXPECT_TRUE(Arena::animator(winner).applyRootMotion());
    EXPECT_FALSE(Arena::body(winnerInAir).isKinematic()) << "made kinematic only once it touches the ground";
    EXPECT_TRUE(Arena::animator(winnerInAir).isTriggerSet("Win") ||
                Arena::animator(winnerInAir).currentState() == "Win");
    const host::Quat heading = host::eulerDegrees(0, 180, 0);
    EXPECT_GT(std::abs(glm::dot(winner->entity().rotation(), heading)), 0.9999f);
    for (const auto& e : a.trace("stickman_killed")) EXPECT_EQ(e["cause"], "level_end");

    for (int i = 0; i < 120 && !winnerInAir->isGrounded; ++i) a.world.step();
    ASSERT_TRUE(winnerInAir->isGrounded);
    a.world.step(1);
    EXPECT_TRUE(Arena::body(winnerInAir).isKinematic());
    a.world.step(30);
    EXPECT_EQ(Arena::animator(winner).currentState(), "Win");
    EXPECT_EQ(Arena::animator(winnerInAir).currentState(), "Win");
    EXPECT_GT(std::abs(glm::dot(winnerInAir->entity().rotation(), heading)), 0.9999f);
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Stickmen, LevelEnd, ::testing::Values(EndCase{"won", true}, EndCase{"lost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The fade for one fade speed and time scale: the frames of real time until the stickman goes (0: never).
struct FadeCase {
    const char* name;
    float fadeSpeed;
    float timeScale;
    int framesToRemoval;
};

class StickmanFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(StickmanFade, RunsOnRealTimeOnTheStickmansOwnMaterial) {
    const FadeCase& c = GetParam();
    Arena a;
    auto s = a.spawnLanded(true, -6);
    auto other = a.spawnLanded(true, 6);
    s->DeadFadeOutSpeed = c.fadeSpeed;
    other->TriggerDeath();  // given the same dead material: its colour must not follow
    other->DeadFadeOutSpeed = 0;
    s->TriggerDeath();
    a.world.time().timeScale = c.timeScale;
    int frames = 0;
    while (s && frames < 200) {
        a.world.step();
        ++frames;
    }
    if (c.framesToRemoval == 0) {
        EXPECT_TRUE(s);
        EXPECT_FLOAT_EQ(s->Renderer->material().color().a, 1.0f);
    } else {
        // 1 opacity per second: the first frame past 0.99 s of real time (frames of 1/60 s) is the 60th.
        EXPECT_EQ(frames, c.framesToRemoval);
        EXPECT_EQ(a.trace("stickman_faded").size(), 1u);
        a.world.step();
        EXPECT_EQ(a.trace("stickman_removed").size(), 1u);
    }
    EXPECT_FLOAT_EQ(other->Renderer->material().color().a, 1.0f);
    EXPECT_FLOAT_EQ(other->DeadMaterial->color().a, 1.0f);
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Stickmen, StickmanFade,
                         ::testing::Values(FadeCase{"real_time", 1, 1, 60}, FadeCase{"game_time_stopped", 1, 0, 60},
                                           FadeCase{"slow_motion", 1, 0.25f, 60}, FadeCase{"twice_as_fast", 2, 1, 30},
                                           FadeCase{"no_fade", 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StickmanFight, TheAttackClipsEventSpawnsTheKickEffectAtTheKickPoint) {
    Arena a;
    auto s = a.spawn(true, 6);
    for (int i = 0; i < 120 && !s->attackingCastle(); ++i) a.world.step();
    ASSERT_TRUE(s->attackingCastle());
    auto kicks = [&] {
        int n = 0;
        for (auto& e : a.world.scene().roots())
            if (e->name() == "KickEffect" && !e->destroyed()) ++n;
        return n;
    };
    EXPECT_EQ(kicks(), 0);
    // The Attack clip loops every 0.6 s and kicks at 0.3 s: about five kicks in three seconds.
    a.world.step(180);
    EXPECT_EQ(Arena::animator(s).currentState(), "Attack");
    EXPECT_GE(kicks(), 4);
    EXPECT_LE(kicks(), 5);
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

}  // namespace
