// Templates: instances with overrides of the root and of children by path, added children and components, and
// references inside a template that point at each copy's own parts.
#include <gtest/gtest.h>

#include "host/content/content.h"
#include "support/content_probe.h"

using namespace content_test;
using host::Entity;
using host::content::Library;

namespace {

struct Templates : ::testing::Test {
    void SetUp() override {
        registerTestContent();
        journal.clear();
    }
    host::TestWorld world;
    Library library{fixtures("project")};

    Entity& at(const std::string& path) {
        Entity* e = world.scene().findPath(path);
        if (!e) throw std::runtime_error("no entity " + path);
        return *e;
    }
    Probe& probe(const std::string& path) { return *at(path).find<Probe>(); }
    int probeCount(const std::string& path) {
        int n = 0;
        for (auto& c : at(path).components()) n += dynamic_cast<Probe*>(c.get()) != nullptr;
        return n;
    }
};

TEST_F(Templates, InstancesTakeOverridesAndAddedParts) {
    std::vector<std::string> errors;
    ASSERT_TRUE(
        host::content::loadSceneFile(fixtures("project/scenes/instances.yaml"), world.resetScene(), errors, library))
        << ::testing::PrintToString(errors);
    world.scene().start();
    world.step();

    // An instance without changes is the template, with references to its own parts.
    EXPECT_EQ(probe("Plain").Label, "cell");
    EXPECT_EQ(probe("Plain").Target.get(), &at("Plain/Badge"));
    EXPECT_EQ(probe("Plain").Self.get(), &probe("Plain"));
    EXPECT_EQ(probe("Plain/Badge").Target.get(), &at("Plain"));  // "." is the template's root
    ASSERT_TRUE(probe("Plain").Color);
    EXPECT_EQ(probe("Plain").Color->value, 3);
    EXPECT_FALSE(at("Plain/Curtain").activeSelf());

    // Root overrides change only what they name; an override of a component the root has edits it in place.
    Entity& tuned = at("Tuned");
    EXPECT_EQ(tuned.localPosition(), host::Vec3(2, 3, 4));
    EXPECT_EQ(tuned.layer(), 5);
    EXPECT_EQ(probeCount("Tuned"), 1);
    EXPECT_EQ(probe("Tuned").Speed, 9);
    EXPECT_EQ(probe("Tuned").Label, "cell");
    EXPECT_EQ(probe("Tuned").Target.get(), &at("Tuned/Badge"));
    ASSERT_TRUE(probe("Tuned").Spawn);
    EXPECT_EQ(probe("Tuned").Spawn->path, "templates/wall");
    EXPECT_NE(tuned.find<Marker>(), nullptr);
    // Children by path, and children added to the instance.
    EXPECT_EQ(at("Tuned/Badge").tag(), "Shiny");
    EXPECT_EQ(probe("Tuned/Badge").Label, "tuned-badge");
    EXPECT_EQ(probe("Tuned/Badge").Target.get(), &at("Board"));
    EXPECT_TRUE(at("Tuned/Curtain").activeInHierarchy());
    EXPECT_EQ(tuned.childCount(), 3u);
    EXPECT_EQ(probe("Tuned/Extra").Target.get(), &at("Tuned/Badge"));

    // Templates made of instances keep their own overrides; the scene overrides reach into nested instances.
    EXPECT_EQ(probe("Wall/Right/Badge").Speed, 7);
    EXPECT_EQ(probe("Wall/Left/Badge").Speed, 0);
    EXPECT_FALSE(at("Wall/Left/Badge").activeSelf());
    EXPECT_EQ(probe("Wall/Left").Target.get(), &at("Wall/Left/Badge"));
    EXPECT_EQ(at("Wall/Right").localPosition(), host::Vec3(1, 0, 0));

    // The scene's own changes never reach the shared template.
    host::content::Errors loadErrors;
    auto cell = library.loadTemplate("templates/badge-cell", {"test", {}, "Entity.template"}, loadErrors, true);
    ASSERT_TRUE(cell && cell->root);
    EXPECT_EQ(cell->root->find<Probe>()->Speed, 1);
    EXPECT_EQ(cell->root->findPath("Badge")->tag(), "Badge");
}

TEST_F(Templates, SpawnedCopiesReferToTheirOwnParts) {
    host::content::Errors errors;
    auto wall = library.loadTemplate("templates/wall", {"test", {}, "Entity.template"}, errors, true);
    ASSERT_TRUE(wall) << ::testing::PrintToString(host::content::errorLines(errors));
    host::Scene& scene = world.resetScene();
    scene.start();

    auto a = scene.spawn(wall, {0, 0, 0}, host::Quat(1, 0, 0, 0));
    auto b = scene.spawn(wall, {5, 0, 0}, host::Quat(1, 0, 0, 0));
    // Every creation hook ran inside the spawn calls: 2 copies x 2 cells x (cell + badge).
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "create:cell"), 4);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "create:badge"), 4);

    for (const auto& copy : {a, b}) {
        Entity& left = *copy->findPath("Left");
        Probe& p = *left.find<Probe>();
        EXPECT_EQ(p.Target.get(), left.findPath("Badge"));
        EXPECT_EQ(p.Self.get(), &p);
        EXPECT_EQ(left.findPath("Badge")->find<Probe>()->Target.get(), &left);
        EXPECT_EQ(copy->findPath("Right/Badge")->find<Probe>()->Speed, 7);
    }
    EXPECT_NE(a->findPath("Left")->find<Probe>()->Target.get(), b->findPath("Left")->find<Probe>()->Target.get());

    // A copy outlives the removal of another, and the prototype keeps pointing at its own entities.
    scene.destroy(a);
    world.step();
    EXPECT_FALSE(a);
    EXPECT_EQ(b->findPath("Left")->find<Probe>()->Target.get(), b->findPath("Left/Badge"));
    Entity& protoLeft = *wall->root->findPath("Left");
    EXPECT_EQ(protoLeft.find<Probe>()->Target.get(), protoLeft.findPath("Badge"));
}

}  // namespace
