// Fuzz target: any bytes as a scene file and as a template file. A scene that loads is started and run for a few
// frames. Components of every field kind and a small content folder with templates come from the loader tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/content/content.h"
#include "host/core/log.h"
#include "probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        content_test::registerTestContent();
        host::setErrorSink([](std::string_view) {});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::content::Library library(content_test::fixtures("project"));

    host::World world;
    host::content::Errors errors;
    if (host::content::loadSceneText(text, "fuzz.yaml", world.resetScene(), errors, library)) {
        world.scene().start();
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
    }
    (void)host::content::errorLines(errors);

    errors.clear();
    if (auto root = host::content::loadTemplateText(text, "fuzz.yaml", errors, library)) {
        host::Scene& scene = world.resetScene();
        scene.start();
        auto copy = scene.spawn(*root, {0, 0, 0}, host::Quat(1, 0, 0, 0));
        world.frame(1.0f / 60.0f);
    }
    return 0;
}
