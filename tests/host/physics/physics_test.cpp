// Physics bridge tests: a real Bullet world driven by the headless frame loop, with an event recorder that
// writes every event as one line, so each test asserts a whole event sequence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace physics_test;

// A sphere crossing a static trigger box along x, for each kind of mover.
struct CrossingCase {
    const char* name;
    enum Kind { Dynamic, Kinematic, Static } kind;
    float speed;  // metres per second
    int begins;   // expected begin events on the trigger
};

class TriggerCrossing : public PhysicsTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(TriggerCrossing, BeginsOnceThenStaysWhileInside) {
    const CrossingCase& k = GetParam();
    Entity& zone = make("Zone", {0, 0, 0});
    box(zone, {0.2f, 2, 2}, true);
    record(zone);
    Entity& mover = make("Mover", {-2, 0, 0});
    mover.addComponent<SphereCollider>().radius = 0.25f;
    record(mover);
    Rigidbody* rb = nullptr;
    if (k.kind != CrossingCase::Static) rb = &body(mover, k.kind == CrossingCase::Kinematic, false);
    scene->start();
    if (rb && k.kind == CrossingCase::Dynamic) rb->setVelocity({k.speed, 0, 0});
    int steps = static_cast<int>(4.0f / (k.speed * 0.02f));
    for (int i = 0; i < steps; ++i) {
        if (k.kind != CrossingCase::Dynamic) mover.translate({k.speed * 0.02f, 0, 0}, Space::World);
        world.step();
    }
    EXPECT_EQ(count("Zone begin Mover"), k.begins);
    EXPECT_EQ(count("Mover begin Zone"), k.begins);
    if (k.begins == 0) {
        EXPECT_THAT(log, IsEmpty());
        return;
    }
    // The trigger's own lines: one begin, then only stays, on consecutive steps.
    std::vector<std::string> zoneLines;
    for (auto& l : log)
        if (l.find(" Zone ") != std::string::npos) zoneLines.push_back(l);
    ASSERT_FALSE(zoneLines.empty());
    EXPECT_NE(zoneLines.front().find("begin"), std::string::npos);
    int first = std::stoi(zoneLines.front());
    for (std::size_t i = 1; i < zoneLines.size(); ++i) {
        EXPECT_NE(zoneLines[i].find("stay"), std::string::npos) << zoneLines[i];
        EXPECT_EQ(std::stoi(zoneLines[i]), first + static_cast<int>(i)) << zoneLines[i];
    }
    EXPECT_LT(std::stoi(zoneLines.back()), steps);  // it stopped when the sphere left
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(CrossingCase{"dynamic", CrossingCase::Dynamic, 2, 1},
                                           CrossingCase{"kinematic", CrossingCase::Kinematic, 2, 1},
                                           CrossingCase{"static", CrossingCase::Static, 2, 0},
                                           CrossingCase{"fastDynamic", CrossingCase::Dynamic, 30, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollisionBeginsOncePerTouchWithTheOtherParty) {
    Entity& g = ground();
    record(g);
    Entity& crate = make("Crate", {0, 1, 0});
    box(crate, {1, 1, 1});
    body(crate);
    Recorder& crateRec = record(crate);
    scene->start();
    world.step(150);  // falls, lands, settles
    EXPECT_EQ(count("Crate hit Ground"), 1);
    EXPECT_EQ(count("Ground hit Crate"), 1);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    EXPECT_FALSE(crateRec.last.rigidbody);  // the ground is static
    EXPECT_EQ(crateRec.last.otherParty.get(), &g);
    EXPECT_GT(crateRec.last.normal.y, 0.9f);  // from the ground towards the crate

    crate.setPosition({0, 2, 0});  // lifted by game code: a new touch when it lands again
    world.step(150);
    EXPECT_EQ(count("Crate hit Ground"), 2);
}

TEST_F(PhysicsTest, OtherPartyOfACompoundBodyIsTheBodysEntity) {
    Entity& g = ground();
    Recorder& groundRec = record(g);
    Entity& man = make("Man", {0, 2, 0});
    body(man).setConstraints(Constraints::FreezeRotation);  // stands on its foot
    record(man);
    Entity& foot = make("Foot", {0, -0.5f, 0}, &man);
    box(foot, {0.4f, 0.2f, 0.4f});
    record(foot);
    Entity& head = make("Head", {0, 0.5f, 0}, &man);
    head.addComponent<SphereCollider>().radius = 0.2f;
    scene->start();
    world.step(100);
    // The ground hears the foot's collider, and the party is the body's entity; both the foot and the body's
    // entity hear the ground.
    EXPECT_EQ(count("Ground hit Man"), 1);
    EXPECT_EQ(count("Foot hit Ground"), 1);
    EXPECT_EQ(count("Man hit Ground"), 1);
    EXPECT_EQ(groundRec.last.collider->entity().name(), "Foot");
    EXPECT_EQ(groundRec.last.rigidbody.get(), man.find<Rigidbody>());
    EXPECT_EQ(foot.find<Collider>()->attachedRigidbody().get(), man.find<Rigidbody>());
    EXPECT_FALSE(g.find<Collider>()->attachedRigidbody());
}

TEST_F(PhysicsTest, LayersThatDoNotInteractRaiseNothingAlsoAfterARunTimeChange) {
    PhysicsConfig& config = world.physics();
    config.layerMask[0] &= ~(1u << 11);
    config.layerMask[11] &= ~(1u << 0);
    Entity& zone = make("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    record(zone);
    Entity& inside = make("Inside", {0, 0, 0});
    box(inside, {0.5f, 0.5f, 0.5f});
    body(inside, true);
    Entity& dead = make("Dead", {0.2f, 0, 0});
    dead.setLayer(11);
    box(dead, {0.5f, 0.5f, 0.5f});
    body(dead, true);
    scene->start();
    world.step(3);
    EXPECT_THAT(log, ElementsAre("1 Zone begin Inside", "2 Zone stay Inside", "3 Zone stay Inside"));

    log.clear();
    inside.setLayer(11);  // dies: from the next step it no longer touches the zone
    world.step(2);
    EXPECT_THAT(log, IsEmpty());

    inside.setLayer(0);  // back: the pair begins again
    world.step(2);
    EXPECT_THAT(log, ElementsAre("6 Zone begin Inside", "7 Zone stay Inside"));
}

TEST_F(PhysicsTest, ColliderOnALayerThatTouchesNothingJoinsAsItIsNowWhenItsLayerChanges) {
    // Layer 12 touches nothing, like a living stickman's bones: such a collider stays out of the broadphase, and
    // what changes meanwhile (pose, size, the body it hangs on) must hold once it joins.
    PhysicsConfig& config = world.physics();
    config.layerMask[12] = 0;
    for (auto& row : config.layerMask) row &= ~(1u << 12);
    Entity& block = make("Block", {3, 0, 0});
    box(block, {1, 1, 1});
    record(block);
    Entity& rig = make("Rig", {0, 0, 0});
    Entity& bone = make("Bone", {0, 0, 0}, &rig);
    bone.setLayer(12);
    BoxCollider& shape = box(bone, {0.2f, 0.2f, 0.2f}, true);
    record(bone);
    scene->start();
    world.step(2);
    EXPECT_THAT(log, IsEmpty());  // no body on either side yet, and layer 12 touches nothing anyway

    body(rig, true);  // a kinematic body above the bone, added while it waits
    rig.setPosition({1, 0, 0});
    shape.size = {1.5f, 0.2f, 0.2f};  // reaches x = 2.75 with the bone at x = 2 in the world: into the block
    bone.setLocalPosition({1, 0, 0});
    world.step(2);
    EXPECT_THAT(log, IsEmpty());

    bone.setLayer(11);  // dies: from the next step it touches the block
    world.step(2);
    EXPECT_THAT(log, ElementsAre("5 Block begin Bone", "5 Bone begin Block", "6 Block stay Bone", "6 Bone stay Block"));
    EXPECT_EQ(shape.attachedRigidbody().get(), rig.find<Rigidbody>());

    log.clear();
    bone.setLayer(12);  // back out: the pair ends and nothing more is heard
    world.step(2);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PhysicsTest, ParkedBoneWakesOnItsKinematicFlagOrTheLayerMatrixAlone) {
    // A bone whose layer touches nothing is left alone between steps; a change that only its own flag or the
    // layer matrix makes must still reach it.
    for (const bool byMatrix : {false, true}) {
        SetUp();
        log.clear();
        PhysicsConfig& config = world.physics();
        config.layerMask[12] = 0;
        for (auto& row : config.layerMask) row &= ~(1u << 12);
        ground();
        Entity& bone = make("Bone", {0, 0.1f, 0});  // overlaps the ground's top
        bone.setLayer(12);
        box(bone, {0.3f, 0.3f, 0.3f}, true);
        Rigidbody& rb = body(bone, true);
        record(bone);
        scene->start();
        world.step(5);
        box(make("Later", {9, 5, 0}), {1, 1, 1});  // a new record: one full pass, which finds the bone parked
        world.step(2);
        if (byMatrix) {
            config.layerMask[12] = ~0u;
            for (auto& row : config.layerMask) row |= 1u << 12;
        } else {
            rb.setKinematic(false);  // falls through the ground it cannot touch
        }
        world.step(30);
        if (byMatrix) {
            EXPECT_EQ(count("Bone begin Ground"), 1);
        } else {
            EXPECT_LT(bone.position().y, 0.0f);
        }
    }
}

TEST_F(PhysicsTest, AParkedBoneThatGoesLimpStartsWithTheVelocityGivenWhileParked) {
    // A parked bone has no Bullet body until it joins: what is set meanwhile must reach the body it gets.
    PhysicsConfig& config = world.physics();
    config.layerMask[12] = 0;
    for (auto& row : config.layerMask) row &= ~(1u << 12);
    Entity& bone = make("Bone", {0, 5, 0});
    bone.setLayer(12);
    box(bone, {0.3f, 0.3f, 0.3f}, true);
    Rigidbody& rb = body(bone, true);
    scene->start();
    world.step(5);
    EXPECT_EQ(bone.position(), Vec3(0, 5, 0));
    rb.setVelocity({3, 0, 0});
    EXPECT_EQ(rb.velocity(), Vec3(3, 0, 0));
    rb.setUseGravity(false);
    rb.setKinematic(false);
    const double before = world.time().time;
    world.step(30);
    const float seconds = static_cast<float>(world.time().time - before);
    EXPECT_NEAR(bone.position().x, 3 * seconds, 0.07f);
    EXPECT_NEAR(bone.position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyWithNothingInTheWorldTurnsSolidWhereItsEntityIsNow) {
    // Its trigger is all it has, so the body stays out of Bullet while the entity moves; once the collider turns
    // solid the body joins at the entity's present pose, and a falling box lands on it there.
    Entity& bone = make("Bone", {0, 0, 0});
    Collider& shape = box(bone, {1, 0.2f, 1}, true);
    body(bone, true);
    scene->start();
    world.step(3);
    bone.setPosition({5, 0, 0});
    world.step(3);
    shape.setTrigger(false);
    Entity& ball = make("Ball", {5, 1, 0});
    box(ball, {0.2f, 0.2f, 0.2f});
    body(ball);
    record(ball);
    world.step(60);
    EXPECT_EQ(count("Ball hit Bone"), 1);
    EXPECT_NEAR(ball.position().y, 0.2f, 0.05f);
}

TEST_F(PhysicsTest, RagdollSwitchTogglesTriggerAndKinematicFromTheNextStep) {
    ground();
    Entity& bone = make("Bone", {0, 1, 0});
    Collider& c = box(bone, {0.3f, 0.3f, 0.3f}, true);
    Rigidbody& rb = body(bone, true);
    record(bone);
    scene->start();
    world.step(20);
    EXPECT_FLOAT_EQ(bone.position().y, 1.0f);  // animated bone: kinematic, gravity does nothing

    // Limp: solid and simulated; it falls and hits the ground once.
    c.setTrigger(false);
    rb.setVelocity({0, 0, 0});
    rb.setKinematic(false);
    world.step(100);
    EXPECT_EQ(count("Bone hit Ground"), 1);
    EXPECT_NEAR(bone.position().y, 0.15f, 0.05f);

    // Animated again: it stays where the animation puts it.
    c.setTrigger(true);
    rb.setKinematic(true);
    bone.setPosition({0, 1, 0});
    world.step(20);
    EXPECT_FLOAT_EQ(bone.position().y, 1.0f);
}

TEST_F(PhysicsTest, PushGivenInTheFrameABodyGoesLimpIsKept) {
    Entity& bone = make("Bone", {0, 5, 0});
    box(bone, {0.3f, 0.3f, 0.3f});
    Rigidbody& rb = body(bone, true, false, 2);
    scene->start();
    world.step(2);
    rb.setKinematic(false);  // takes effect at the next step; the push must not be lost meanwhile
    rb.addForce({4, 0, 0}, ForceMode::Impulse);
    rb.addTorque({0, 0, 1}, ForceMode::VelocityChange);
    world.step();
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, VelocityImpulseAndTorqueImpulseAct) {
    Entity& e = make("Ball", {0, 5, 0});
    e.addComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& rb = body(e, false, false, 2);
    scene->start();
    world.step();

    rb.addForce({4, 0, 0}, ForceMode::Impulse);  // J / m
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
    rb.setVelocity({0, 0, 3});
    EXPECT_EQ(rb.velocity(), Vec3(0, 0, 3));
    world.step(50);  // one second
    EXPECT_NEAR(e.position().z, 3.0f, 0.01f);
    EXPECT_NEAR(e.position().x, 0.0f, 1e-4f);

    rb.addTorque({0, 0.2f, 0}, ForceMode::Impulse);  // sphere: I = 0.4 m r^2 = 0.2
    EXPECT_NEAR(rb.angularVelocity().y, 1.0f, 1e-3f);

    rb.setConstraints(Constraints::FreezePositionZ | Constraints::FreezeRotation);
    rb.setUseGravity(true);
    world.step();
    rb.setVelocity({0, 0, 5});
    rb.addTorque({0, 1, 0}, ForceMode::Impulse);
    float z = e.position().z;
    world.step(10);
    EXPECT_FLOAT_EQ(e.position().z, z);
    EXPECT_LT(e.position().y, 5.0f);  // gravity back on
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyToTheRadius) {
    struct Row {
        float distance, expectedSpeed;
    };
    const Row rows[] = {{0.5f, 95}, {2.5f, 75}, {5, 50}, {9, 10}, {10, 0}, {12, 0}};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; auto& r : rows) {
        Entity& e = make("Piece" + std::to_string(i), {r.distance, 0, 10.0f * i});
        ++i;
        e.addComponent<SphereCollider>().radius = 0.1f;
        bodies.push_back(&body(e, false, false));
    }
    scene->start();
    world.step();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Vec3 at = bodies[i]->worldCenterOfMass();
        bodies[i]->addExplosionForce(100, at - Vec3(rows[i].distance, 0, 0), 10, 0, ForceMode::Impulse);
        EXPECT_NEAR(bodies[i]->velocity().x, rows[i].expectedSpeed, 1e-3f) << "distance " << rows[i].distance;
        EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-4f);
    }
    // As a force it acts over the next step: v = F / m * dt.
    bodies[0]->setVelocity({0, 0, 0});
    bodies[0]->addExplosionForce(100, bodies[0]->worldCenterOfMass() - Vec3(0.5f, 0, 0), 10);
    world.step();
    EXPECT_NEAR(bodies[0]->velocity().x, 95 * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, HingeKeepsTwoBonesTogetherUnderGravity) {
    Entity& upper = make("Upper", {0, 3, 0});
    auto& upperShape = upper.addComponent<CapsuleCollider>();
    upperShape.radius = 0.1f;
    upperShape.height = 1;
    upperShape.center = {0, -0.5f, 0};
    body(upper);
    auto& shoulder = upper.addComponent<HingeJoint>();  // fixed to the world at the top
    shoulder.axis = {0, 0, 1};

    Entity& lower = make("Lower", {0, 2, 0});
    auto& lowerShape = lower.addComponent<CapsuleCollider>();
    lowerShape.radius = 0.1f;
    lowerShape.height = 1;
    lowerShape.center = {0.5f, 0, 0};  // sticks out sideways: gravity swings it
    Rigidbody& lowerBody = body(lower);
    auto& elbow = lower.addComponent<HingeJoint>();
    elbow.connectedBody = upper.getComponent<Rigidbody>();
    elbow.axis = {0, 0, 1};
    scene->start();

    float maxGap = 0;
    for (int i = 0; i < 200; ++i) {
        world.step();
        Vec3 elbowOnUpper = upper.transformPoint({0, -1, 0});
        maxGap = std::max(maxGap, glm::length(elbowOnUpper - lower.position()));
    }
    EXPECT_LT(maxGap, 0.05f);
    EXPECT_NEAR(upper.position().y, 3.0f, 0.05f);
    EXPECT_LT(lowerBody.worldCenterOfMass().y, 1.7f);  // it swung down
}

TEST_F(PhysicsTest, EntityDestroyedDuringAFrameStillDeliversItsEvents) {
    world.frameDelta = 0.04f;  // two physics steps per frame
    Entity& zone = make("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    record(zone);
    Entity& visitor = make("Visitor", {0, 0, 0});
    box(visitor, {0.5f, 0.5f, 0.5f});
    body(visitor, true);
    record(visitor).destroyOnBegin = true;
    scene->start();
    world.step();
    // Destroyed at the first begin, it is still there for the frame's second step.
    EXPECT_THAT(
        log, ElementsAre("1 Zone begin Visitor", "1 Visitor begin Zone", "2 Zone stay Visitor", "2 Visitor stay Zone"));
    log.clear();
    world.step(2);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PhysicsTest, DisabledOrInactiveColliderEndsItsPairs) {
    Entity& zone = make("Zone", {0, 0, 0});
    Collider& zoneShape = box(zone, {2, 2, 2}, true);
    record(zone);
    Entity& visitor = make("Visitor", {0, 0, 0});
    box(visitor, {0.5f, 0.5f, 0.5f});
    body(visitor, true);
    scene->start();
    world.step(2);
    zoneShape.setEnabled(false);
    world.step(2);
    zoneShape.setEnabled(true);
    world.step();
    visitor.setActive(false);
    world.step(2);
    visitor.setActive(true);
    world.step();
    EXPECT_THAT(log, ElementsAre("1 Zone begin Visitor", "2 Zone stay Visitor", "5 Zone begin Visitor",
                                 "8 Zone begin Visitor"));
}

TEST_F(PhysicsTest, SpawnedCopiesGetTheirOwnBodies) {
    ground();
    Entity& proto = make("Proto", {0, 0, 0});
    box(proto, {1, 1, 1});
    body(proto).setMass(3);
    proto.setActive(false);
    scene->start();
    Ref<Entity> a = scene->spawn(proto, {-2, 2, 0}, Quat(1, 0, 0, 0));
    Ref<Entity> b = scene->spawn(proto, {2, 4, 0}, Quat(1, 0, 0, 0));
    a->setActive(true);
    b->setActive(true);
    world.step(150);
    EXPECT_NEAR(a->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->position().y, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(b->find<Rigidbody>()->mass(), 3);
    scene->destroy(a);
    world.step(2);  // the removal takes effect; the other body goes on
    EXPECT_FALSE(a);
    EXPECT_NEAR(b->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ACopyTakesAuthoredStateOnly) {
    Entity& proto = make("Proto", {0, 5, 0});
    box(proto, {1, 1, 1}, true);
    Rigidbody& rb = body(proto, false, false, 3);
    rb.setConstraints(Constraints::FreezeRotation);
    scene->start();
    world.step();
    rb.setVelocity({4, 0, 0});
    world.step();
    Ref<Entity> copy = scene->spawn(proto, {0, 0, 0}, Quat(1, 0, 0, 0));
    Rigidbody& c = *copy->find<Rigidbody>();
    EXPECT_FLOAT_EQ(c.mass(), 3);
    EXPECT_EQ(c.constraints(), Constraints::FreezeRotation);
    EXPECT_TRUE(copy->find<Collider>()->isTrigger());
    EXPECT_NE(c.state(), rb.state());
    EXPECT_EQ(c.velocity(), Vec3(0));  // the original's motion is not authored state
    world.step();
    EXPECT_EQ(copy->position(), Vec3(0));
}

TEST_F(PhysicsTest, ASetterRefusesAValueOutOfItsFieldsRange) {
    Entity& e = make("Ball", {0, 0, 0});
    Rigidbody& rb = body(e, false, false, 2);
    scene->start();
    rb.setMass(0);
    rb.setDrag(-1);
    EXPECT_FLOAT_EQ(rb.mass(), 2);
    EXPECT_FLOAT_EQ(rb.drag(), 0);
    ASSERT_EQ(world.errors().size(), 2u);
    EXPECT_NE(world.errors()[0].find("Rigidbody.setMass(0) on 'Ball'"), std::string::npos) << world.errors()[0];
    world.step();  // and the body goes on
    EXPECT_NEAR(e.position().y, 0, 1e-6f);
}

}  // namespace
}  // namespace host
