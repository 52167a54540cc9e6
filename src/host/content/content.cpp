// The content loader's entry points; see content.h.
#include "host/content/content.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "host/content/loader.h"
#include "host/core/log.h"

namespace host::content {

std::string defaultContentDir() { return WALLCLASH_CONTENT_DIR; }

bool loadSceneText(const std::string& text, const std::string& display, Scene& scene, Errors& errors,
                   Library& library) {
    YAML::Node doc = Library::parseText(text, display, errors);
    if (!doc.IsDefined()) return false;
    Loader loader(library, display, Loader::Mode::Scene);
    bool ok = loader.buildScene(doc, scene);
    errors.insert(errors.end(), loader.errors.begin(), loader.errors.end());
    return ok && errors.empty();
}

std::unique_ptr<Entity> loadTemplateText(const std::string& text, const std::string& display, Errors& errors,
                                         Library& library) {
    YAML::Node doc = Library::parseText(text, display, errors);
    if (!doc.IsDefined()) return nullptr;
    Loader loader(library, display, Loader::Mode::Template);
    std::unique_ptr<Entity> root = loader.buildTemplate(doc);
    errors.insert(errors.end(), loader.errors.begin(), loader.errors.end());
    return errors.empty() ? std::move(root) : nullptr;
}

bool loadSceneFile(const std::string& path, Scene& scene, std::vector<std::string>& lines, Library& library) {
    Errors errors;
    const std::string display = library.displayName(path);
    YAML::Node doc = Library::parseFile(path, display, errors);
    bool ok = false;
    if (doc.IsDefined()) {
        Loader loader(library, display, Loader::Mode::Scene);
        ok = loader.buildScene(doc, scene);
        errors.insert(errors.end(), loader.errors.begin(), loader.errors.end());
    }
    for (std::string& line : errorLines(errors)) lines.push_back(std::move(line));
    return ok && errors.empty();
}

bool loadSceneFile(const std::string& path, Scene& scene, std::vector<std::string>& errors) {
    Library library(defaultContentDir());
    return loadSceneFile(path, scene, errors, library);
}

std::unique_ptr<SceneSource> makeBuildSource(const std::string& contentDir) {
    auto source = std::make_unique<BuildSource>(contentDir);
    for (const std::string& line : errorLines(source->errors())) logError(line);
    return source;
}

std::unique_ptr<SceneSource> makeFileSource(const std::string& sceneFile, const std::string& contentDir) {
    return std::make_unique<BuildSource>(sceneFile, contentDir);
}

int checkAll(const std::string& contentDir, std::ostream& out) {
    Library library(contentDir);
    Errors errors;
    std::vector<std::string> scenes;
    library.loadBuildList(scenes, errors);
    PhysicsConfig physics;
    library.loadPhysics(physics, errors);
    std::vector<std::string> lines = errorLines(errors);
    World world;
    for (const std::string& s : scenes) {
        Scene& scene = world.resetScene(s);
        loadSceneFile(library.fileFor(s).string(), scene, lines, library);
    }
    world.resetScene();
    const std::vector<std::string> templates = library.templatePaths();
    Errors templateErrors;
    for (const std::string& t : templates) {
        const std::string display = library.displayName(library.fileFor(t));
        library.loadTemplate(t, Site{display, YAML::Mark::null_mark(), "Template"}, templateErrors, true);
    }
    for (std::string& line : errorLines(templateErrors)) lines.push_back(std::move(line));
    // Scenes and templates share templates, so the same line may come from both.
    std::vector<std::string> unique;
    for (std::string& line : lines)
        if (std::find(unique.begin(), unique.end(), line) == unique.end()) unique.push_back(std::move(line));
    for (const std::string& line : unique) out << line << '\n';
    out << "checked " << scenes.size() << " scene" << (scenes.size() == 1 ? "" : "s") << " and " << templates.size()
        << " template" << (templates.size() == 1 ? "" : "s") << " in " << library.displayName(contentDir) << ": "
        << (unique.empty() ? "no errors" : std::to_string(unique.size()) + " error" + (unique.size() == 1 ? "" : "s"))
        << '\n';
    return unique.empty() ? 0 : 1;
}

}  // namespace host::content
