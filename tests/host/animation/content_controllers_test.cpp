// The shipped controller files: each loads, declares the parameters the game sets, and plays its graph on the
// figure it is written for without a missing bone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/animation/animation.h"
#include "host/animation/animator.h"
#include "host/content/asset_files.h"
#include "host/core/entity.h"
#include "host/core/world.h"

using host::Animator;
using host::AnimatorParameterKind;
using host::Entity;
using host::TestWorld;

namespace {

host::AnimatorControllerRef loadShipped(const std::string& name) {
    std::ifstream in(std::string(WALLCLASH_CONTENT_DIR) + "/animations/" + name + ".yaml");
    EXPECT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto c = host::content::controllerFromText(text.str(), error);
    EXPECT_TRUE(c) << "animations/" << name << ": " << error;
    if (c) c->path = "animations/" + name;
    return c;
}

TEST(ShippedControllers, DeclareTheParametersTheGameSets) {
    struct {
        const char* file;
        std::vector<std::string> triggers, bools;
    } cases[] = {
        {"badge", {"TurnOn"}, {}},
        {"stickman", {"Land", "Run", "Win"}, {"AttackBool"}},
        {"turret", {"Shoot", "TakeDamage"}, {}},
    };
    for (const auto& c : cases) {
        auto controller = loadShipped(c.file);
        if (!controller) continue;
        for (const auto& t : c.triggers) {
            int i = controller->findParameter(t);
            EXPECT_TRUE(i >= 0 && controller->parameters[i].kind == AnimatorParameterKind::Trigger)
                << c.file << " " << t;
        }
        for (const auto& b : c.bools) {
            int i = controller->findParameter(b);
            EXPECT_TRUE(i >= 0 && controller->parameters[i].kind == AnimatorParameterKind::Bool) << c.file << " " << b;
        }
    }
}

/// Builds the figure a controller's header describes: entities created at the given slash paths.
Animator& figure(host::Scene& scene, const std::string& file, const std::vector<std::string>& paths) {
    Entity& root = scene.createEntity(file);
    for (const std::string& p : paths) {
        auto slash = p.rfind('/');
        Entity* parent = slash == std::string::npos ? &root : root.findPath(p.substr(0, slash));
        scene.createEntity(slash == std::string::npos ? p : p.substr(slash + 1), parent);
    }
    auto& a = root.addComponent<Animator>();
    a.setController(loadShipped(file));
    return a;
}

TEST(ShippedControllers, StickmanPlaysLandRunAttackAndWin) {
    host::animation::registerComponents();
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Animator& a = figure(
        scene, "stickman",
        {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmL", "Hips/Spine/ArmL/ForearmL", "Hips/Spine/ArmR",
         "Hips/Spine/ArmR/ForearmR", "Hips/LegL", "Hips/LegL/ShinL", "Hips/LegR", "Hips/LegR/ShinR"});
    scene.start();
    world.step(10);
    const std::string falling = a.currentState();
    // Landing picks a target in the same frame: the crouch plays most of the way, then the run.
    a.setTrigger("Land");
    a.setTrigger("Run");
    world.step();
    EXPECT_EQ(a.currentState(), "Land");
    world.step(10);  // 0.17 s of the 0.35 s crouch
    EXPECT_EQ(a.currentState(), "Land");
    world.step(5);
    EXPECT_EQ(a.currentState(), "Run");
    a.setBool("AttackBool", true);
    world.step();
    EXPECT_EQ(a.currentState(), "Attack");
    a.setTrigger("Run");
    a.setBool("AttackBool", false);
    world.step();
    EXPECT_EQ(a.currentState(), "Run");
    a.setTrigger("Run");  // a new chase while running: no restart, nothing left pending
    world.step();
    EXPECT_FALSE(a.isTriggerSet("Run"));
    for (int i = 0; i < 30; ++i) {
        a.setTrigger("Win");
        world.step();
    }
    EXPECT_EQ(a.currentState(), "Win");
    EXPECT_GT(a.stateTime(), 0.4f);
    EXPECT_TRUE(world.errors().empty()) << world.errors()[0];
    EXPECT_EQ(falling, "Fall");
}

TEST(ShippedControllers, BadgePopsInAndTurretRecoilsAndShakes) {
    host::animation::registerComponents();
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Animator& badge = figure(scene, "badge", {});
    Animator& turret = figure(scene, "turret", {"Crank", "Crank/Barrel"});
    badge.entity().setLocalScale(host::Vec3(0.5f));  // as a cell template may author it
    scene.start();
    world.step();
    badge.setTrigger("TurnOn");
    world.step();
    EXPECT_LT(badge.entity().localScale().x, 0.2f);  // popping in from nothing
    world.step(60);
    EXPECT_EQ(badge.entity().localScale(), host::Vec3(0.5f));  // settles at its authored scale
    turret.setTrigger("Shoot");
    world.step(3);
    EXPECT_LT(turret.entity().findPath("Crank/Barrel")->localPosition().z, 0.0f);  // kicked back
    turret.setTrigger("TakeDamage");
    world.step(120);
    EXPECT_EQ(turret.entity().findPath("Crank/Barrel")->localPosition(), host::Vec3(0));
    EXPECT_EQ(turret.entity().localScale(), host::Vec3(1));
    EXPECT_FALSE(turret.isTriggerSet("TakeDamage"));
    EXPECT_TRUE(world.errors().empty()) << world.errors()[0];
}

}  // namespace
