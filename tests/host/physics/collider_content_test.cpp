// Collider sizes as content: a box edge, a sphere or capsule radius or a capsule height of zero or less is a
// load error at its place in the file, and the scene does not start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/content/content.h"
#include "host/physics/physics.h"

namespace host {
namespace {

// Loads a one-entity scene whose `components:` value is the given text and returns the error
// lines, empty if it loaded. The text is pasted in raw, so it may go on with further YAML lines,
// as long as they keep the indentation used here.
std::vector<std::string> loadErrors(const std::string& components) {
    // Runs on every call, so registering the same components again in one process has to be
    // harmless.
    physics::registerComponents();
    TestWorld world;
    content::Library library(WALLCLASH_CONTENT_DIR);
    content::Errors errors;
    std::string text = "entities:\n  - name: Crate\n    components: " + components + "\n";
    bool loaded = content::loadSceneText(text, "inline.yaml", world.resetScene(), errors, library);
    std::vector<std::string> lines = content::errorLines(errors);
    EXPECT_EQ(loaded, lines.empty());  // a scene with errors never starts
    return lines;
}

struct SizeCase {
    const char* name;
    const char* components;
    // Compared as a whole line, position included; must not be null, since the test reads its
    // first character.
    const char* error;  // empty: loads
};

class PhysicsColliderSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PhysicsColliderSizes, AreCheckedAtLoad) {
    const SizeCase& k = GetParam();
    std::vector<std::string> errors = loadErrors(k.components);
    if (*k.error == 0)
        EXPECT_THAT(errors, ::testing::IsEmpty());
    else
        EXPECT_THAT(errors, ::testing::ElementsAre(k.error));
}

// A bad vector is reported at its component's key (column 19), a bad number at the value itself:
// in `{ SphereCollider: { radius: 0 } }` the 0 stands at column 45.
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsColliderSizes,
    ::testing::Values(
        SizeCase{"goodShapes",
                 "{ BoxCollider: { size: [1, 0.01, 2] }, SphereCollider: { radius: 0.1 }, "
                 "CapsuleCollider: { radius: 0.1, height: 0.1 } }",
                 ""},
        SizeCase{"flatBox", "{ BoxCollider: { size: [1, 0, 1] } }",
                 "inline.yaml:3:19: BoxCollider.size: a vector [x, y, z] of edges greater than 0, got [1, 0, 1]"},
        SizeCase{"negativeBox", "{ BoxCollider: { center: [0, 1, 0], size: [1, 1, -0.5] } }",
                 "inline.yaml:3:19: BoxCollider.size: a vector [x, y, z] of edges greater than 0, got [1, 1, -0.5]"},
        SizeCase{"pointSphere", "{ SphereCollider: { radius: 0 } }",
                 "inline.yaml:3:45: SphereCollider.radius: a number greater than 0, got '0'"},
        SizeCase{"negativeCapsuleRadius", "{ CapsuleCollider: { radius: -0.1 } }",
                 "inline.yaml:3:46: CapsuleCollider.radius: a number greater than 0, got '-0.1'"},
        SizeCase{"goodFloor", "{ PlaneCollider: { size: [18, 1, 16] } }", ""},
        SizeCase{"flatFloor", "{ PlaneCollider: { size: [18, 0, 16] } }",
                 "inline.yaml:3:19: PlaneCollider.size: a vector [x, y, z] of edges greater than 0, got [18, 0, 16]"},
        SizeCase{"flatCapsule", "{ CapsuleCollider: { height: 0 } }",
                 "inline.yaml:3:46: CapsuleCollider.height: a number greater than 0, got '0'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsColliderSizes, ABadBoxDeeperInTheSceneIsReportedAtItsOwnPlace) {
    std::vector<std::string> errors = loadErrors(
        "{ BoxCollider: { size: [1, 1, 1] } }\n    children:\n      - name: Lid\n"
        "        components: { BoxCollider: { size: [0, 0, 0] } }");
    EXPECT_THAT(errors, ::testing::ElementsAre("inline.yaml:6:23: BoxCollider.size: a vector [x, y, z] of edges "
                                               "greater than 0, got [0, 0, 0]"));
}

}  // namespace
}  // namespace host
