// Target choice through the real frame loop: the re-targeting walk when a friendly registers, the release of a
// live opponent at a death, an enemy waiting on a dead target, registration in mid-air, the staging trigger and
// the attacking box.
#include <gtest/gtest.h>

#include <vector>

#include "arena.h"

namespace {

using stickmentest::Arena;

TEST(StickmanTargeting, ARegisteringFriendlyIsOfferedOnlyToCastleBoundEnemiesAndTheFirstFreeOneIsTaken) {
    Arena a;
    auto A = a.spawnLanded(true, -18);
    auto E0 = a.spawnLanded(false, -16);
    EXPECT_EQ(Arena::targetOf(E0), Arena::of(A));
    EXPECT_TRUE(A->isPicked);
    auto E1 = a.spawnLanded(false, -14);  // nobody free: the player's castle
    EXPECT_EQ(Arena::targetOf(E1), &a.friendlyCastle());

    E0->TriggerDeath();  // frees A, but nobody re-picks until a friendly registers
    EXPECT_FALSE(A->isPicked);
    EXPECT_EQ(Arena::targetOf(E1), &a.friendlyCastle());

    auto D = a.spawnLanded(true, -12);
    EXPECT_EQ(Arena::targetOf(E1), Arena::of(A)) << "the first free friendly, not the newcomer";
    EXPECT_FALSE(D->isPicked);
    auto E2 = a.spawnLanded(false, -10);
    EXPECT_EQ(Arena::targetOf(E2), Arena::of(D));
    auto E3 = a.spawnLanded(false, -8);
    EXPECT_EQ(Arena::targetOf(E3), &a.friendlyCastle());

    auto B = a.spawnLanded(true, -6);
    // Enemies chasing an opponent are left alone; the castle-bound one takes the newcomer.
    EXPECT_EQ(Arena::targetOf(E1), Arena::of(A));
    EXPECT_EQ(Arena::targetOf(E2), Arena::of(D));
    EXPECT_EQ(Arena::targetOf(E3), Arena::of(B));
    // A friendly chosen later chases its chooser; one chosen while registering picks the castle right after.
    EXPECT_EQ(Arena::targetOf(A), Arena::of(E1));
    EXPECT_EQ(Arena::targetOf(B), &a.enemyCastle());
    EXPECT_EQ(a.targets().EnemyTargets.size(), 3u);
    EXPECT_EQ(a.targets().FriendlyTargets.size(), 3u);

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& e : a.trace("stickman_paired")) pairs.emplace_back(e["enemy"], e["friendly"]);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{Arena::id(E0), Arena::id(A)},
                                                                       {Arena::id(E1), Arena::id(A)},
                                                                       {Arena::id(E2), Arena::id(D)},
                                                                       {Arena::id(E3), Arena::id(B)}}));
    EXPECT_EQ(a.trace("stickman_registered").size(), 7u);
    EXPECT_EQ(a.trace("stickman_landed").size(), 7u);
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

TEST(StickmanTargeting, ADyingEnemyReleasesItsLiveOpponentAndACastleBoundOneNobody) {
    Arena a;
    auto F = a.spawnLanded(true, -18);
    auto E = a.spawnLanded(false, -16);
    auto castleBound = a.spawnLanded(false, -14);
    ASSERT_TRUE(F->isPicked);
    castleBound->TriggerDeath();
    EXPECT_TRUE(F->isPicked);
    E->TriggerDeath();
    EXPECT_FALSE(F->isPicked);
    EXPECT_TRUE(a.targets().EnemyTargets.empty());
    auto next = a.spawnLanded(false, -12);
    EXPECT_EQ(Arena::targetOf(next), Arena::of(F));
    // A second death changes nothing: lists, material and flags stay.
    const host::Color before = E->Renderer->material().color();
    E->TriggerDeath();
    EXPECT_EQ(E->Renderer->material().color(), before);
    EXPECT_EQ(a.targets().EnemyTargets.size(), 1u);
    EXPECT_EQ(a.trace("stickman_killed").size(), 2u);
}

/// How an enemy stops waiting on its dead opponent while every other friendly is taken.
struct WaitCase {
    const char* name;
    bool freeAFriendly;  // true: another enemy dies, freeing its opponent; false: the corpse fades away
};

class EnemyWaitingOnADeadTarget : public ::testing::TestWithParam<WaitCase> {};

TEST_P(EnemyWaitingOnADeadTarget, RunsToTheCorpseUnharmedAndTakesTheNextFreeFriendlyOrTheCastle) {
    Arena a;
    auto F1 = a.spawnLanded(true, 0);
    auto F2 = a.spawnLanded(true, -18);
    auto E1 = a.spawnLanded(false, 3);
    auto E2 = a.spawnLanded(false, -16);
    ASSERT_EQ(Arena::targetOf(E1), Arena::of(F1));
    ASSERT_EQ(Arena::targetOf(E2), Arena::of(F2));
    E1->Speed = 4;
    F1->TriggerDeath();
    // Every friendly left is taken: the enemy keeps the dead one and runs onto its corpse, which kills nobody.
    a.world.step(40);
    EXPECT_EQ(Arena::targetOf(E1), Arena::of(F1));
    EXPECT_FALSE(E1->dead);
    EXPECT_LT(glm::distance(E1->entity().position(), F1->entity().position()), 1.5f);

    if (GetParam().freeAFriendly) {
        E2->TriggerDeath();
        a.world.step(1);
        EXPECT_EQ(Arena::targetOf(E1), Arena::of(F2));
        EXPECT_TRUE(F2->isPicked);
    } else {
        for (int i = 0; i < 120 && F1; ++i) a.world.step();
        ASSERT_FALSE(F1) << "the corpse fades away";
        a.world.step(1);
        // Its target gone, the enemy heads for the castle instead of standing (or sliding) where it was.
        EXPECT_EQ(Arena::targetOf(E1), &a.friendlyCastle());
        EXPECT_NEAR(glm::length(Arena::body(E1).velocity()), 4.0f, 0.5f);
        const auto retargeted = a.trace("stickman_retargeted");
        ASSERT_FALSE(retargeted.empty());
        EXPECT_EQ(retargeted.back()["id"], Arena::id(E1));
        EXPECT_EQ(retargeted.back()["target"], "friendly_castle");
    }
    EXPECT_FALSE(E1->dead);
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Stickmen, EnemyWaitingOnADeadTarget,
                         ::testing::Values(WaitCase{"a_friendly_is_freed", true}, WaitCase{"the_corpse_goes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StickmanTargeting, ARegistrationVolumeRegistersInTheAirAndTheLandingPicksAgain) {
    Arena a;
    auto E = a.spawnLanded(false, -18);
    ASSERT_EQ(Arena::targetOf(E), &a.friendlyCastle());
    // Dropped through the volume at -x: registered while falling, so the castle-bound enemy takes it at once.
    auto F = a.spawn(true, -10, 0, 5.5f);
    F->AddToListWhenGrounded = false;
    for (int i = 0; i < 30 && !F->addedToList(); ++i) a.world.step();
    ASSERT_TRUE(F->addedToList());
    EXPECT_FALSE(F->landed());
    EXPECT_EQ(Arena::targetOf(E), Arena::of(F));
    EXPECT_TRUE(F->allowMovement());
    // The friendly's own pick followed the enemy's: it heads for the enemy castle along its facing, in the air.
    EXPECT_EQ(Arena::targetOf(F), &a.enemyCastle());
    a.world.step();
    EXPECT_NEAR(glm::length(Arena::body(F).velocity()), F->Speed, 0.2f);
    for (int i = 0; i < 600 && !F->landed(); ++i) a.world.step();
    EXPECT_TRUE(F->landed());
    EXPECT_EQ(a.targets().FriendlyTargets.size(), 1u);
    const auto registered = a.trace("stickman_registered");
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[1]["by"], "trigger");
}

/// One side's run to the staging trigger and its attacking box.
struct StagingCase {
    const char* name;
    bool friendly;
    host::Vec3 boxLow, boxHigh;  // the fixture's box for that side, world coordinates
};

class StickmanStaging : public ::testing::TestWithParam<StagingCase> {};

TEST_P(StickmanStaging, EntersTheTriggerThenHoldsAPointOfItsBoxFacingTheCastle) {
    const StagingCase& c = GetParam();
    Arena a;
    auto s = a.spawn(c.friendly, 6);
    // Castle-bound: it faces and runs towards the staging point, not the castle.
    for (int i = 0; i < 120 && !s->attackingCastle(); ++i) {
        a.world.step();
        if (s->landed() && !s->attackingCastle()) {
            const host::Vec3 toStaging = glm::normalize(a.find("Staging").position() - s->entity().position());
            EXPECT_GT(glm::dot(s->entity().forward(), toStaging), 0.99f);
        }
    }
    ASSERT_TRUE(s->attackingCastle());
    EXPECT_FALSE(s->allowMovement());
    EXPECT_TRUE(Arena::animator(s).getBool("AttackBool"));
    const host::Vec3 p = s->castleAttakingPosition();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(p[axis], c.boxLow[axis]);
        EXPECT_LE(p[axis], c.boxHigh[axis]);
    }
    a.world.step(2);
    EXPECT_NEAR(glm::length(Arena::body(s).velocity()), s->TargetLockedSpeed, 0.05f);
    a.world.step(600);
    EXPECT_LT(glm::distance(s->entity().position(), p), 0.3f);
    // Facing the opposing castle in the horizontal plane.
    const host::Entity& castle = c.friendly ? a.enemyCastle() : a.friendlyCastle();
    host::Vec3 toCastle = castle.position() - s->entity().position();
    toCastle.y = 0;
    EXPECT_GT(glm::dot(s->entity().forward(), glm::normalize(toCastle)), 0.999f);
    EXPECT_NEAR(s->entity().forward().y, 0.0f, 1e-4f);
    ASSERT_EQ(a.trace("stickman_staged").size(), 1u);

    if (c.friendly) {
        // Chosen as an opponent while attacking: it stops and runs, with "AttackBool" left as it was.
        auto e = a.spawnLanded(false, 9, 14);
        EXPECT_EQ(Arena::targetOf(e), &s->entity());
        EXPECT_FALSE(s->attackingCastle());
        EXPECT_TRUE(s->allowMovement());
        EXPECT_TRUE(Arena::animator(s).getBool("AttackBool"));
    }
    EXPECT_TRUE(a.world.errors().empty()) << a.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Stickmen, StickmanStaging,
                         ::testing::Values(StagingCase{"friendly", true, {8, 0, 10}, {12, 0, 12}},
                                           StagingCase{"enemy", false, {8, 0, -12}, {12, 0, -10}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
