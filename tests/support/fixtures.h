// Test support: where the fixtures are and loading one into a test world through the real content loader,
// either a single scene file (`loadFixtureScene(world, "stickmen/scenes/props.yaml", "stickmen")`) or a fixture
// folder that is a build of its own (`loadFixtureBuild(world, "level")`).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/content/build_source.h"
#include "host/content/content.h"
#include "host/core/world.h"

namespace testing_support {

/// The path of a file or folder under tests/fixtures.
inline std::string fixturePath(const std::string& sub) { return std::string(WALLCLASH_FIXTURES_DIR) + "/" + sub; }

/// Loads one scene file as the world's only scene; content paths in it resolve under `contentDir` (both under
/// tests/fixtures). A failed load is a test failure that shows the first error line.
inline ::testing::AssertionResult loadFixtureScene(host::TestWorld& world, const std::string& sceneFile,
                                                   const std::string& contentDir) {
    world.setSceneSource(host::content::makeFileSource(fixturePath(sceneFile), fixturePath(contentDir)));
    if (world.loadScene(0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sceneFile << " did not load: "
                                         << (world.errors().empty() ? "no error line" : world.errors().front());
}

/// Uses a fixture folder's build.yaml as the world's build and loads scene `index` of it.
inline ::testing::AssertionResult loadFixtureBuild(host::TestWorld& world, const std::string& dir, int index = 0) {
    world.setSceneSource(std::make_unique<host::content::BuildSource>(fixturePath(dir)));
    if (world.loadScene(index)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dir << " scene " << index << " did not load: "
                                         << (world.errors().empty() ? "no error line" : world.errors().front());
}

}  // namespace testing_support
