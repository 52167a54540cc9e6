// Test support for the scene utilities: scene text built by the real loader against the utilities fixture's
// content (its materials and templates), either as the world's only scene or just for its load errors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/content.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "support/fixtures.h"

namespace utilities_test {

/// Every scene names the camera that draws it; it goes last, so the test's own lines keep their numbers.
inline std::string withCamera(const std::string& entities) {
    return entities + "  - { name: View, components: { Camera: {} } }\nmainCamera: View\n";
}

/// One scene given as text; a failed build logs every error line, as a build scene does.
class TextSource : public host::SceneSource {
public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    int sceneCount() const override { return 1; }
    bool build(int, host::Scene& scene) override {
        host::content::Errors errors;
        const bool loaded = host::content::loadSceneText(text_, "inline.yaml", scene, errors, library_);
        for (const std::string& line : host::content::errorLines(errors)) host::logError(line);
        return loaded;
    }

private:
    std::string text_;
    host::content::Library library_{testing_support::fixturePath("utilities")};
};

/// Loads `entities` (the YAML list under `entities:`, indented by two) as the world's scene.
inline ::testing::AssertionResult loadEntities(host::TestWorld& world, const std::string& entities,
                                               const std::string& head = "") {
    game::registerAllComponents();
    world.setSceneSource(std::make_unique<TextSource>(head + "entities:\n" + withCamera(entities)));
    if (world.loadScene(0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "did not load: "
                                         << (world.errors().empty() ? "no error line" : world.errors().front());
}

/// The load errors of a scene (none: it loaded); a scene with errors never starts.
inline std::vector<std::string> loadErrors(const std::string& entities) {
    game::registerAllComponents();
    host::TestWorld world;
    host::content::Library library(testing_support::fixturePath("utilities"));
    host::content::Errors errors;
    const bool loaded = host::content::loadSceneText("entities:\n" + withCamera(entities), "inline.yaml",
                                                     world.resetScene(), errors, library);
    std::vector<std::string> lines = host::content::errorLines(errors);
    EXPECT_EQ(loaded, lines.empty());
    return lines;
}

}  // namespace utilities_test
