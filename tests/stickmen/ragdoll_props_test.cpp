// The ragdoll props through the real frame loop: the collider set and switch, the shot's forced velocity and
// torque, layer and tag walks, the dummy's knock-off impulse and the catcher's layer rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/fields.h"
#include "host/core/world.h"
#include "host/physics/physics.h"
#include "host/render/mesh_renderer.h"
#include "host/render/register.h"
#include "stickmen/register.h"
#include "stickmen/replaced_dummy_stickman.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickmen_catcher.h"

namespace {

using game::ReplacedDummyStickman;
using game::ShootableStickman;

/// Builds a template hierarchy in code; entities are detached until spawned.
struct TemplateBuilder {
    std::shared_ptr<host::Template> tmpl = std::make_shared<host::Template>();
    explicit TemplateBuilder(const std::string& rootName) { tmpl->root = std::make_unique<host::Entity>(rootName); }
    host::Entity& root() { return *tmpl->root; }
    host::Entity& child(host::Entity& parent, const std::string& name) {
        return host::Scene::adoptDetached(std::make_unique<host::Entity>(name), parent);
    }
};

/// A bone: a body (animated: kinematic, its collider a trigger) with a box collider.
host::Rigidbody& addBone(host::Entity& e, float mass = 1) {
    auto& body = e.addComponent<host::Rigidbody>();
    body.setMass(mass);
    body.setKinematic(true);
    e.addComponent<host::BoxCollider>().setTrigger(true);
    return body;
}

class RagdollProps : public ::testing::Test {
protected:
    void SetUp() override {
        host::physics::registerComponents();
        host::render::registerComponents();
        game::registerStickmenComponents();
        scene = &world.resetScene("Ragdolls");
        scene->start();
    }

    /// Shot template: the root has its own body and collider (not bones); Hips and Head are bones, Spare is an
    /// inactive bone; Head carries the renderer.
    host::TemplateRef shotTemplate() {
        TemplateBuilder b("Shot");
        addBone(b.root());
        host::Entity& hips = b.child(b.root(), "Hips");
        addBone(hips).setVelocity({1, 2, 3});  // a leftover velocity the switch must clear
        host::Entity& head = b.child(hips, "Head");
        head.setLocalPosition({0, 1.5f, 0});  // apart, so the limp bones do not start interpenetrating
        auto& headBody = addBone(head);
        auto& renderer = head.addComponent<host::MeshRenderer>();
        host::Entity& spare = b.child(b.root(), "Spare");
        addBone(spare);
        spare.setActive(false);
        auto& shot = b.root().addComponent<ShootableStickman>();
        shot.HeadRB = headBody;
        shot.Renderer = renderer;
        return b.tmpl;
    }

    ShootableStickman& spawnShot(host::Vec3 at = {0, 10, 0}) {
        host::Ref<host::Entity> e = scene->spawn(shotTemplate(), at, host::Quat{1, 0, 0, 0});
        return *e->find<ShootableStickman>();
    }

    host::Entity& find(const host::Entity& root, const std::string& path) {
        host::Entity* e = path.empty() ? const_cast<host::Entity*>(&root) : root.findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }
    host::Rigidbody& body(const host::Entity& root, const std::string& path) {
        return *find(root, path).find<host::Rigidbody>();
    }

    host::TestWorld world;
    host::Scene* scene = nullptr;
};

TEST_F(RagdollProps, ColliderSetIsTheActiveBonesBelowTheRootInHierarchyOrder) {
    ShootableStickman& shot = spawnShot();
    std::vector<std::string> names;
    for (auto& c : shot.ragdollColliders()) names.push_back(c->entity().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Head"}));

    // An entity whose own collider is its only one has an empty set; its frame tick does nothing.
    TemplateBuilder lone("Lone");
    addBone(lone.root());
    lone.root().addComponent<ShootableStickman>().velocity = {0, 0, 5};
    host::Ref<host::Entity> loner = scene->spawn(lone.tmpl, {5, 0, 0}, host::Quat{1, 0, 0, 0});
    EXPECT_TRUE(loner->find<ShootableStickman>()->ragdollColliders().empty());
    world.step(3);
    EXPECT_EQ(loner->find<host::Rigidbody>()->velocity(), host::Vec3(0));
    EXPECT_TRUE(world.errors().empty());
}

TEST_F(RagdollProps, SwitchSetsTriggerVelocityAndKinematicOnEveryBone) {
    // A shot is limp from its creation: solid, simulated, at rest; the root and the inactive bone are untouched.
    ShootableStickman& shot = spawnShot();
    host::Entity& root = shot.entity();
    for (const char* bone : {"Hips", "Hips/Head"}) {
        SCOPED_TRACE(bone);
        EXPECT_FALSE(find(root, bone).find<host::Collider>()->isTrigger());
        EXPECT_FALSE(body(root, bone).isKinematic());
        EXPECT_EQ(body(root, bone).velocity(), host::Vec3(0));
    }
    EXPECT_TRUE(body(root, "").isKinematic());
    EXPECT_TRUE(find(root, "").find<host::Collider>()->isTrigger());
    EXPECT_TRUE(body(root, "Spare").isKinematic());

    // Back to animated: triggers on kinematic bodies, at rest.
    game::switchRagdoll(shot.ragdollColliders(), false);
    for (const char* bone : {"Hips", "Hips/Head"}) {
        SCOPED_TRACE(bone);
        EXPECT_TRUE(find(root, bone).find<host::Collider>()->isTrigger());
        EXPECT_TRUE(body(root, bone).isKinematic());
        EXPECT_EQ(body(root, bone).velocity(), host::Vec3(0));
    }
}

TEST_F(RagdollProps, ShotKeepsItsForcedVelocityAgainstGravity) {
    ShootableStickman& fast = spawnShot({0, 10, 0});
    fast.SetVelocity({0, 0, 2}, 3);  // not normalised: (0, 0, 6)
    EXPECT_EQ(fast.velocity, host::Vec3(0, 0, 6));
    ShootableStickman& still = spawnShot({20, 10, 0});
    host::Ref<host::Entity> fastRoot = fast.entityRef(), stillRoot = still.entityRef();

    world.step(60);  // one second
    for (const char* bone : {"Hips", "Hips/Head"}) {
        SCOPED_TRACE(bone);
        // Every frame tick puts the velocity back, so gravity never builds up.
        EXPECT_EQ(body(*fastRoot, bone).velocity(), host::Vec3(0, 0, 6));
        host::Vec3 p = find(*fastRoot, bone).position();
        EXPECT_NEAR(p.z, 6.0f, 0.3f);
        EXPECT_GT(p.y, 9.5f);  // a free fall would have dropped it about 5 units
        EXPECT_EQ(body(*stillRoot, bone).velocity(), host::Vec3(0));
        host::Vec3 q = find(*stillRoot, bone).position();
        EXPECT_NEAR(q.x, 20.0f, 1e-3f);
        EXPECT_GT(q.y, 9.5f);
    }
    EXPECT_TRUE(world.errors().empty());
}

TEST_F(RagdollProps, RandomTorqueNeverTurnsAnAxisPositive) {
    int turned = 0;
    for (int i = 0; i < 40; ++i) {
        ShootableStickman& shot = spawnShot({i * 3.0f, 10, 0});
        shot.RandomTorqueForceMin = 1;
        shot.RandomTorqueForceMax = 2;
        world.step();
        host::Rigidbody& head = body(shot.entity(), "Hips/Head");
        head.setAngularVelocity(host::Vec3(0));
        shot.ApplyRandomTorque();
        host::Vec3 w = head.angularVelocity();
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(w[axis], 1e-6f) << "spin " << i << " axis " << axis;
        if (w != host::Vec3(0)) ++turned;
    }
    EXPECT_GT(turned, 20);  // 7 in 8 draws turn at least one axis
    EXPECT_LT(turned, 40);  // and a few draw 0 on all three
}

TEST_F(RagdollProps, LayerAndTagReachActiveDescendantsOnly) {
    ShootableStickman& shot = spawnShot();
    shot.ChangeLayerTo(6);
    shot.ChangeTagTo("Fshootable");
    host::Entity& root = shot.entity();
    for (const char* e : {"", "Hips", "Hips/Head"}) {
        EXPECT_EQ(find(root, e).layer(), 6) << e;
        EXPECT_EQ(find(root, e).tag(), "Fshootable") << e;
    }
    EXPECT_EQ(find(root, "Spare").layer(), 0);
    EXPECT_EQ(find(root, "Spare").tag(), "Untagged");
}

TEST_F(RagdollProps, DummyIsPushedOncePerBoneColliderAlongItsDirection) {
    // Torso (2 kg) owns two colliders, one on a child without a body; Leg (3 kg) owns one.
    TemplateBuilder b("Dummy");
    host::Entity& torso = b.child(b.root(), "Torso");
    addBone(torso, 2);
    host::Entity& chest = b.child(torso, "Chest");
    chest.setLocalPosition({0, 1.5f, 0});
    chest.addComponent<host::BoxCollider>().setTrigger(true);
    host::Entity& leg = b.child(b.root(), "Leg");
    leg.setLocalPosition({0, -1.5f, 0});
    addBone(leg, 3);
    b.root().addComponent<ReplacedDummyStickman>().ForceAmount = 3;

    struct Case {
        host::Vec3 direction;
        float torsoZ, legZ;
    };
    float x = 0;
    for (Case c : {Case{{0, 0, 4}, 3.0f, 1.0f} /* 2 x 3 / 2 and 3 / 3 */, Case{{0, 0, 0}, 0, 0}}) {
        SCOPED_TRACE(c.direction.z);
        host::Ref<host::Entity> dummy = scene->spawn(b.tmpl, {x += 10, 10, 0}, host::Quat{1, 0, 0, 0});
        dummy->find<ReplacedDummyStickman>()->Direction = c.direction;  // set right after the spawn, as a cell does
        world.step();
        EXPECT_EQ(dummy->find<ReplacedDummyStickman>()->ragdollColliders().size(), 3u);
        EXPECT_NEAR(body(*dummy, "Torso").velocity().z, c.torsoZ, 1e-4f);
        EXPECT_NEAR(body(*dummy, "Leg").velocity().z, c.legZ, 1e-4f);
        EXPECT_FALSE(body(*dummy, "Leg").isKinematic());
        world.step(30);
        EXPECT_LT(body(*dummy, "Leg").velocity().y, -1.0f);  // limp: it falls
    }
    EXPECT_TRUE(world.errors().empty());
}

TEST_F(RagdollProps, CatcherTakesTheWholeHierarchyOfALayer16Collider) {
    struct Case {
        const char* name;
        int rootLayer, colliderLayer;
        bool colliderOnRoot;
        bool caught;
    };
    const Case cases[] = {
        {"bone on 16 under a root on 0", 0, 16, false, true},
        {"bone on 3 under a root on 16", 16, 3, false, false},
        {"root collider on 16", 16, 16, true, true},
        {"root collider on 0", 0, 0, true, false},
    };
    host::Entity& catcher = scene->createEntity("Catcher");
    catcher.addComponent<host::Rigidbody>().setKinematic(true);
    auto& volume = catcher.addComponent<host::BoxCollider>();
    volume.size = {100, 4, 4};
    volume.setTrigger(true);
    catcher.addComponent<game::SpecialStickmenCatcher>();

    std::vector<host::Ref<host::Entity>> roots, holders;
    float x = -40;
    for (const Case& c : cases) {
        host::Entity& root = scene->createEntity(c.name);
        root.setPosition({x += 20, 0, 0});
        root.setLayer(c.rootLayer);
        auto& b = root.addComponent<host::Rigidbody>();
        b.setKinematic(true);
        host::Entity& holder =
            c.colliderOnRoot ? root : scene->createEntity("Bone", &scene->createEntity("Limb", &root));
        holder.setLayer(c.colliderLayer);
        holder.addComponent<host::BoxCollider>();
        roots.emplace_back(root);
        holders.emplace_back(holder);
    }
    world.step(3);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(!roots[i], cases[i].caught);
        EXPECT_EQ(!holders[i], cases[i].caught);
    }
    EXPECT_TRUE(catcher.activeInHierarchy());
}

}  // namespace
