// The scene utilities' content rules as load errors at the component's place in the file: a TileMe without a
// renderer, a "_MainTex" or a mesh filter on itself or an active descendant; a projectile (in the scene or a
// launcher's template) without its trigger collider, or flying as a Catapult without a body gravity moves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "utilities_scene.h"

namespace {

// A scene fragment and the load errors it must give. The unnamed namespace keeps this type apart
// from the differently shaped ErrorCase of the turret tests.
struct ErrorCase {
    // Becomes the last part of the test name, so it must be unique within one instantiation;
    // solidShot may appear under both Projectile and Launcher because their prefixes differ.
    const char* name;
    std::string entities;
    // Compared in order, so where two rules break, the mat error has to stand before the mesh
    // error.
    std::vector<std::string> errors;  // empty: loads
};
// gtest finds this by the argument's namespace and prints the case's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// An empty fixture shared by the three instantiations below, so one test body serves the tiles,
// the projectiles and the launchers.
class UtilitiesContentErrors : public ::testing::TestWithParam<ErrorCase> {};

// Covers both outcomes with one comparison: a valid scene must give an empty list, and a broken
// one exactly its own lines.
TEST_P(UtilitiesContentErrors, AreReportedWhereTheComponentIsWritten) {
    const ErrorCase& k = GetParam();
    EXPECT_EQ(utilities_test::loadErrors(k.entities), k.errors);
}

// A missing renderer and a missing mesh filter are separate errors, and an inactive child counts
// as neither. The column is where the TileMe key starts, so it moves with the text before it: 85
// after an empty "{}" renderer, and 112 once "{ material: materials/plain }", 27 characters
// longer, takes its place.
INSTANTIATE_TEST_SUITE_P(
    TileMe, UtilitiesContentErrors,
    ::testing::Values(
        ErrorCase{"tiledSurface",
                  "  - { name: Floor, components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: { material: "
                  "materials/floor }, TileMe: {} } }\n",
                  {}},
        ErrorCase{"surfaceOnAnActiveChild",
                  "  - name: Floor\n    components: { TileMe: {} }\n    children:\n"
                  "      - { name: Top, components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: { material: "
                  "materials/floor } } }\n",
                  {}},
        ErrorCase{"nothingToTile",
                  "  - { name: Floor, components: { TileMe: {} } }\n",
                  {"inline.yaml:2:34: TileMe.mat: a renderer on 'Floor' or an active descendant, found none",
                   "inline.yaml:2:34: TileMe.mesh: a mesh filter on 'Floor' or an active descendant, found none"}},
        ErrorCase{"surfaceOnlyOnAnInactiveChild",
                  "  - name: Floor\n    components: { TileMe: {} }\n    children:\n"
                  "      - { name: Top, active: false, components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: "
                  "{ material: materials/floor } } }\n",
                  {"inline.yaml:3:19: TileMe.mat: a renderer on 'Floor' or an active descendant, found none",
                   "inline.yaml:3:19: TileMe.mesh: a mesh filter on 'Floor' or an active descendant, found none"}},
        ErrorCase{"materialWithoutMainTex",
                  "  - { name: Floor, components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: { material: "
                  "materials/plain }, TileMe: {} } }\n",
                  {"inline.yaml:2:112: TileMe.mat: a material with a texture \"_MainTex\" on the renderer of 'Floor', "
                   "got 'materials/plain' without one"}},
        ErrorCase{"rendererWithoutMaterial",
                  "  - { name: Floor, components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: {}, TileMe: {} } "
                  "}\n",
                  {"inline.yaml:2:85: TileMe.mat: a material with a texture \"_MainTex\" on the renderer of 'Floor', "
                   "got no material"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The trigger collider is needed even with the default flight type, while a body is asked for only
// with Catapult: triggerShot has none and loads. A body must also be neither kinematic nor without
// gravity. Either Rigidbody text is 34 characters long with its comma, so both of those errors sit
// at column 117, against 83 with no body.
INSTANTIATE_TEST_SUITE_P(
    Projectile, UtilitiesContentErrors,
    ::testing::Values(
        ErrorCase{"triggerShot",
                  "  - { name: Shot, components: { SphereCollider: { radius: 0.1, isTrigger: true }, Projectile: {} "
                  "} }\n",
                  {}},
        ErrorCase{"solidShot",
                  "  - { name: Shot, components: { SphereCollider: { radius: 0.1 }, Projectile: {} } }\n",
                  {"inline.yaml:2:66: Projectile.type: a trigger collider on 'Shot' for the knock-back, found none"}},
        ErrorCase{
            "catapultWithoutBody",
            "  - { name: Shot, components: { SphereCollider: { radius: 0.1, isTrigger: true }, Projectile: { "
            "type: Catapult } } }\n",
            {"inline.yaml:2:83: Projectile.type: a Rigidbody on 'Shot' that gravity moves for the Catapult flight, "
             "found none"}},
        ErrorCase{"catapultOnAKinematicBody",
                  "  - { name: Shot, components: { SphereCollider: { radius: 0.1, isTrigger: true }, Rigidbody: { "
                  "isKinematic: true }, Projectile: { type: Catapult } } }\n",
                  {"inline.yaml:2:117: Projectile.type: a Rigidbody on 'Shot' that gravity moves for the Catapult "
                   "flight, found a kinematic one"}},
        ErrorCase{"catapultWithoutGravity",
                  "  - { name: Shot, components: { SphereCollider: { radius: 0.1, isTrigger: true }, Rigidbody: { "
                  "useGravity: false }, Projectile: { type: Catapult } } }\n",
                  {"inline.yaml:2:117: Projectile.type: a Rigidbody on 'Shot' that gravity moves for the Catapult "
                   "flight, found one with useGravity false"}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A launcher at the block, firing `shot` as `type`.
std::string launcher(const std::string& shot, const std::string& type) {
    return "  - { name: Block }\n  - { name: Launcher, components: { ProjectileLauncher: { ProjectileTemplate: "
           "templates/" +
           shot + ", Target: Block, FlightType: " + type + " } } }\n";
}

// Here the launcher's FlightType decides which rules the template must meet, so one template can
// pass and fail: single-shot loads as Single but is refused as Catapult for its kinematic body,
// and test-bodyless-shot loads as Dual but not as Catapult. The error is placed at the launcher,
// not in the template's file, so the message ends with the template path and the flight type.
INSTANTIATE_TEST_SUITE_P(
    Launcher, UtilitiesContentErrors,
    ::testing::Values(
        ErrorCase{"singleShot", launcher("single-shot", "Single"), {}},
        ErrorCase{"catapultShot", launcher("catapult-shot", "Catapult"), {}},
        ErrorCase{"bodylessShotFlyingSingle", launcher("test-bodyless-shot", "Dual"), {}},
        ErrorCase{"solidShot",
                  launcher("test-solid-shot", "Single"),
                  {"inline.yaml:3:37: ProjectileLauncher.ProjectileTemplate: a trigger collider on 'SolidShot' for the "
                   "knock-back, found none (in 'templates/test-solid-shot', fired as Single)"}},
        ErrorCase{
            "bodylessShotFlyingCatapult",
            launcher("test-bodyless-shot", "Catapult"),
            {"inline.yaml:3:37: ProjectileLauncher.ProjectileTemplate: a Rigidbody on 'BodylessShot' that gravity "
             "moves for the Catapult flight, found none (in 'templates/test-bodyless-shot', fired as Catapult)"}},
        ErrorCase{
            "kinematicShotFlyingCatapult",
            launcher("single-shot", "Catapult"),
            {"inline.yaml:3:37: ProjectileLauncher.ProjectileTemplate: a Rigidbody on 'SingleShot' that gravity "
             "moves for the Catapult flight, found a kinematic one (in 'templates/single-shot', fired as Catapult)"}},
        ErrorCase{"noProjectile",
                  launcher("test-plain", "Single"),
                  {"inline.yaml:3:37: ProjectileLauncher.ProjectileTemplate: a Projectile on 'Plain', found none (in "
                   "'templates/test-plain', fired as Single)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
