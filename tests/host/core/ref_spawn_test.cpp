// Ref handles across removal, and template spawning with references remapped to the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/recorder.h"

using host::Entity;
using host::Ref;
using host::TestWorld;

namespace {

// Checks what handles read as entities are removed, and how copies of a template get their values
// and references. The fixture registers Linked, whose declared fields are the values and links the
// spawn tests follow into each copy. Removal has two phases: destroy marks an entity, and the end
// of the next frame step removes it and empties the handles to it. Spawning is split as well:
// creation hooks run inside the call, first-frame hooks in the next step, which leaves the caller
// time to set fields. Later tests cover component queries, reparenting before a removal and the
// order of the scene's component list.
class Linked : public host::Component {
public:
    Ref<Entity> Partner;
    Ref<Linked> Peer;
    std::vector<Ref<Entity>> Others;
    int Value = 0;
    int seenOnFirstFrame = -1;
    bool destroyMe = false;
    // Static, so the count can be read after the component is gone. It is shared by all instances,
    // so a test has to zero it before use.
    static inline int ticksWhileDoomed = 0;
    // Partner and Peer are optional because several tests leave them unset. The two members that
    // only record or steer a run are left undeclared.
    static void declare(host::Fields<Linked>& f) {
        f.field("Partner", &Linked::Partner, host::optional)
            .field("Peer", &Linked::Peer, host::optional)
            .field("Others", &Linked::Others)
            .field("Value", &Linked::Value);
    }
    void onFirstFrame() override { seenOnFirstFrame = Value; }
    void onFrame() override {
        if (destroyMe) ++ticksWhileDoomed;
    }
};

struct RefSpawn : ::testing::Test {
    void SetUp() override { host::registry().add<Linked>("Linked"); }
};

TEST_F(RefSpawn, DestroyedEntityFinishesItsFrameThenItsRefsReadAbsent) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Entity& e = scene.createEntity("doomed");
    Entity& child = scene.createEntity("child", &e);
    auto& c = e.addComponent<Linked>();
    scene.start();
    world.step();
    // Only the parent is destroyed below; the handles to its child and its component show that the
    // whole subtree goes with it.
    Ref<Entity> entityRef(e), childRef(child);
    Ref<Linked> compRef(c);
    c.destroyMe = true;
    scene.destroy(e);
    EXPECT_TRUE(entityRef);  // removal takes effect at the end of the frame
    EXPECT_TRUE(e.destroyed());
    world.step();
    EXPECT_FALSE(entityRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(compRef == nullptr);
    // An absent handle can be compared with nullptr, but reaching through it throws instead of
    // touching freed memory.
    EXPECT_THROW((void)compRef->Value, host::MissingReference);
    EXPECT_EQ(scene.entityCount(), 0u);
}

struct Killer : host::Component {
    Ref<Linked> victim;
    void onFrame() override {
        // Needed from the second frame on: the victim is gone by then, and using the empty handle
        // would throw MissingReference.
        if (!victim) return;
        victim->destroyMe = true;
        scene().destroy(victim->entity());
    }
};

TEST_F(RefSpawn, DestroyDuringFrameStillRunsTheRestOfThatFrame) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    auto& killer = scene.createEntity("killer").addComponent<Killer>();  // ticks before the victim
    auto& victim = scene.createEntity("victim").addComponent<Linked>();
    killer.victim = Ref<Linked>(victim);
    scene.start();
    Linked::ticksWhileDoomed = 0;
    world.step();
    EXPECT_EQ(Linked::ticksWhileDoomed, 1);  // marked in this frame, it still ran its own tick
    EXPECT_FALSE(killer.victim);
    world.step();
    EXPECT_EQ(scene.entityCount(), 1u);
}

TEST_F(RefSpawn, SpawnCopiesTheHierarchyAndRemapsInternalReferences) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Entity& outside = scene.createEntity("outside");
    auto tmpl = std::make_shared<host::Template>();
    tmpl->root = std::make_unique<Entity>("Root");
    Entity& proto = *tmpl->root;
    // The child joins a tree that belongs to no scene; createEntity would have put it into the
    // running one.
    Entity& protoChild = host::Scene::adoptDetached(std::make_unique<Entity>("Child"), proto);
    auto& protoLink = proto.addComponent<Linked>();
    auto& childLink = protoChild.addComponent<Linked>();
    protoLink.Partner = Ref<Entity>(protoChild);  // inside the template: follows the copy
    protoLink.Peer = Ref<Linked>(childLink);
    // One list holds an outside and an inside target, so remapping has to decide element by
    // element: index 0 stays, index 1 becomes the copy's root.
    protoLink.Others = {Ref<Entity>(outside), Ref<Entity>(proto)};
    childLink.Value = 7;
    scene.start();

    Ref<Entity> a = scene.spawn(tmpl, {1, 2, 3}, host::Quat(1, 0, 0, 0));
    Ref<Entity> b = scene.spawn(tmpl, {0, 0, 0}, host::Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    auto la = a->getComponent<Linked>();
    EXPECT_EQ(a->position(), host::Vec3(1, 2, 3));
    EXPECT_EQ(la->Partner.get(), a->child(0).get());
    EXPECT_EQ(la->Peer.get(), a->child(0)->getComponent<Linked>().get());
    EXPECT_EQ(la->Peer->Value, 7);
    EXPECT_EQ(la->Others[0].get(), &outside);  // outside the template: unchanged
    EXPECT_EQ(la->Others[1].get(), a.get());
    // Each copy must point at its own child; a mapping shared between the two spawns would show up
    // here.
    EXPECT_NE(b->getComponent<Linked>()->Partner.get(), la->Partner.get());
    EXPECT_EQ(protoLink.Partner.get(), &protoChild);  // the template itself is untouched
}

TEST_F(RefSpawn, FieldSetRightAfterSpawnIsSeenByFirstFrameHook) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    auto tmpl = std::make_shared<host::Template>();
    tmpl->root = std::make_unique<Entity>("T");
    tmpl->root->addComponent<Linked>().Value = 1;
    scene.start();
    Ref<Entity> e = scene.spawn(tmpl, {}, host::Quat(1, 0, 0, 0));
    // The prototype holds 1 and the copy gets 42 before any step. Seeing 1 would mean the
    // first-frame hook ran inside spawn, and -1 that it never ran.
    e->getComponent<Linked>()->Value = 42;
    world.step();
    EXPECT_EQ(e->getComponent<Linked>()->seenOnFirstFrame, 42);
}

TEST_F(RefSpawn, SpawnRunsEveryCreationHookInsideTheCall) {
    testing_support::Journal j;
    // The fixture registers only Linked, so this test adds the class it spawns.
    host::registry().add<testing_support::Recorder>("Recorder");
    TestWorld world;
    host::Scene& scene = world.resetScene();
    auto tmpl = std::make_shared<host::Template>();
    tmpl->root = std::make_unique<Entity>("T");
    auto& r = tmpl->root->addComponent<testing_support::Recorder>();
    r.journal = &j;
    host::Scene::adoptDetached(std::make_unique<Entity>("C"), *tmpl->root)
        .addComponent<testing_support::Recorder>()
        .journal = &j;
    scene.start();
    scene.spawn(tmpl, {}, host::Quat(1, 0, 0, 0));
    // No frame has run, so both lines come from the spawn call, one for the root and one for the
    // child. The prototypes share the journal, so exactly two lines also shows that building them
    // ran no creation hook.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r:create", "r:create"}));
}

TEST_F(RefSpawn, ComponentQueriesMatchSubclassesAndSkipInactive) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Entity& root = scene.createEntity("root");
    Entity& off = scene.createEntity("off", &root);
    Entity& on = scene.createEntity("on", &root);
    off.addComponent<Linked>().Value = 1;
    on.addComponent<Linked>().Value = 2;
    off.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Linked>()->Value, 2);
    // With inactive entities included, "off" is reached first because it was created first, so the
    // answer changes from 2 to 1.
    EXPECT_EQ(root.getComponentInChildren<Linked>(true)->Value, 1);
    // Asking for the base class finds Linked too; the count is 1 because "off" is skipped and the
    // root has no component.
    EXPECT_EQ(root.getComponentsInChildren<host::Component>().size(), 1u);
    // The search upwards begins at the entity itself, which is why "on" finds its own component.
    EXPECT_EQ(on.getComponentInParent<Linked>()->Value, 2);
    EXPECT_FALSE(root.getComponentInParent<Linked>());
    EXPECT_EQ(scene.findPath("root/on"), &on);
    EXPECT_EQ(on.root().get(), &root);
}

// Moving entities across a destroyed parent before the removal takes effect: what is still under a destroyed
// entity (or was destroyed itself) goes at the end of the frame; what left it stays and can be destroyed later.
TEST_F(RefSpawn, ReparentingBeforeTheRemovalDecidesWhatGoes) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Entity& parent = scene.createEntity("parent");
    Entity& leaver = scene.createEntity("leaver", &parent);
    Entity& grandchild = scene.createEntity("grandchild", &leaver);
    Entity& doomedLeaver = scene.createEntity("doomedLeaver", &parent);
    Entity& joiner = scene.createEntity("joiner");
    scene.start();
    world.step();
    Ref<Entity> parentRef(parent), leaverRef(leaver), grandchildRef(grandchild), doomedRef(doomedLeaver),
        joinerRef(joiner);

    // The result depends on where each entity stands after the moves: leaver takes grandchild out
    // with it, while joiner counts as destroyed merely by being under the parent, without a
    // destroy call of its own.
    scene.destroy(parent);
    scene.destroy(doomedLeaver);  // destroyed itself as well: leaving the parent does not save it
    leaver.setParent(nullptr);
    doomedLeaver.setParent(nullptr);
    joiner.setParent(parentRef);
    EXPECT_FALSE(leaver.destroyed());
    EXPECT_FALSE(grandchild.destroyed());
    EXPECT_TRUE(doomedLeaver.destroyed());
    EXPECT_TRUE(joiner.destroyed());
    world.step();
    EXPECT_FALSE(parentRef || doomedRef || joinerRef);
    // Has to hold before the plain references are used again below, since they would dangle if the
    // step had removed these two.
    ASSERT_TRUE(leaverRef && grandchildRef);

    scene.destroy(leaver);  // a later destroy takes effect
    EXPECT_TRUE(grandchild.destroyed());
    world.step();
    EXPECT_FALSE(leaverRef || grandchildRef);
    EXPECT_EQ(scene.entityCount(), 0u);
}

// One removal batch of early and late entities: the scene's component list keeps the rest, in creation order.
TEST_F(RefSpawn, ARemovalBatchLeavesTheOtherComponentsInOrder) {
    // The batches take the first, the last, two apart, two in reverse order, all and none.
    const std::vector<std::vector<int>> batches = {{0}, {4}, {1, 3}, {3, 0}, {0, 1, 2, 3, 4}, {}};
    for (const std::vector<int>& batch : batches) {
        TestWorld world;
        host::Scene& scene = world.resetScene();
        std::vector<Entity*> entities;
        for (int i = 0; i < 5; ++i) {
            entities.push_back(&scene.createEntity("e" + std::to_string(i)));
            entities.back()->addComponent<Linked>().Value = i;
            // A second component on each entity means a removal has to take both, and neighbours
            // in the list can share an owner.
            entities.back()->addComponent<Linked>().Value = i;
        }
        scene.start();
        world.step();
        // The entity pointers are used only before the step; afterwards those in the batch no
        // longer point at anything.
        for (int i : batch) scene.destroy(*entities[i]);
        world.step();
        std::vector<int> left, expected;
        // The cast holds because Linked is the only component type added to this scene.
        for (const host::Component* c : scene.components()) left.push_back(static_cast<const Linked*>(c)->Value);
        // Builds the survivors in creation order, two per entity: batch {1, 3} must leave 0, 0, 2,
        // 2, 4, 4, and {3, 0} must leave 1, 1, 2, 2, 4, 4.
        for (int i = 0; i < 5; ++i)
            if (std::find(batch.begin(), batch.end(), i) == batch.end()) expected.insert(expected.end(), {i, i});
        EXPECT_EQ(left, expected) << "batch of " << batch.size();
    }
}

}  // namespace
