// The content loader's entry points; see content.h.
#include "host/content/content.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "host/content/loader.h"
#include "host/content/sound_files.h"
#include "host/content/yaml_source.h"
#include "host/core/log.h"

namespace host::content {

// Loads scenes and templates from text or files and checks whole content folders. Each load parses
// YAML into a node, has a Loader build the scene or entity from it, and copies the loader's errors
// into the caller's list. Inside, errors stay structured; `loadSceneFile`, `makeBuildSource` and
// `checkAll` turn them into text lines through `errorLines`. The Library passed along is what the
// loads share, so one check or build source uses a single one throughout.
std::string defaultContentDir() {
#if defined(WALLCLASH_INSTALLED_CONTENT) && defined(__linux__)
    // An installed program reads the content installed beside it (PREFIX/games/wallclash and
    // PREFIX/share/wallclash/content), wherever the prefix was put; the program in the build tree has none there
    // and reads the project's content/ it was built from.
    std::error_code ec;
    // The link names the running program itself, so the result does not depend on the working
    // directory or on how it was started.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = (exe.parent_path() / WALLCLASH_INSTALLED_CONTENT).lexically_normal();
        // The folder counts as installed only when it holds build.yaml. The `ec` overload reports
        // a failure as false instead of throwing, which leads to the fallback below.
        if (std::filesystem::is_regular_file(installed / "build.yaml", ec)) return installed.string();
    }
#endif
    return WALLCLASH_CONTENT_DIR;
}

bool loadSceneText(const std::string& text, const std::string& display, Scene& scene, Errors& errors,
                   Library& library) {
    YAML::Node doc = parseYamlText(text, display, errors);
    if (!doc.IsDefined()) return false;
    Loader loader(library, display, Loader::Mode::Scene);
    bool ok = loader.buildScene(doc, scene);
    errors.insert(errors.end(), loader.errors.begin(), loader.errors.end());
    // The whole list must be empty, so errors already in it on entry also make this false.
    return ok && errors.empty();
}

std::unique_ptr<Entity> loadTemplateText(const std::string& text, const std::string& display, Errors& errors,
                                         Library& library) {
    YAML::Node doc = parseYamlText(text, display, errors);
    if (!doc.IsDefined()) return nullptr;
    Loader loader(library, display, Loader::Mode::Template);
    std::unique_ptr<Entity> root = loader.buildTemplate(doc);
    errors.insert(errors.end(), loader.errors.begin(), loader.errors.end());
    // After any error the partly built entity is destroyed here and the caller gets null.
    return errors.empty() ? std::move(root) : nullptr;
}

namespace {
/// Builds the scene file at `path` into `scene`, adding every error to `errors`; false on any.
bool buildSceneFile(const std::string& path, Scene& scene, Errors& errors, Library& library) {
    // Success is judged by growth, because `checkAll` passes one list through many scenes: with 3
    // errors before and 3 after, this scene is fine.
    const std::size_t before = errors.size();
    const std::string display = library.displayName(path);
    const Library::ParsedFile& parsed = library.sceneFile(path, display);
    // Copied, so the library's parsed file keeps its own errors.
    errors.insert(errors.end(), parsed.errors.begin(), parsed.errors.end());
    const YAML::Node& doc = parsed.node;
    if (!doc.IsDefined()) return false;
    Loader loader(library, display, Loader::Mode::Scene);
    // The result can be ignored, since the comparison below counts the errors the loader recorded.
    loader.buildScene(doc, scene);
    errors.insert(errors.end(), loader.errors.begin(), loader.errors.end());
    return errors.size() == before;
}
}  // namespace

bool loadSceneFile(const std::string& path, Scene& scene, std::vector<std::string>& lines, Library& library) {
    // A list of its own keeps the lines to this load's errors; they are appended to whatever
    // `lines` already holds.
    Errors errors;
    const bool ok = buildSceneFile(path, scene, errors, library);
    for (std::string& line : errorLines(errors)) lines.push_back(std::move(line));
    return ok;
}

bool loadSceneFile(const std::string& path, Scene& scene, std::vector<std::string>& errors) {
    // This library lasts for the one call, so nothing it read is reused by the next.
    Library library(defaultContentDir());
    return loadSceneFile(path, scene, errors, library);
}

std::unique_ptr<SceneSource> makeBuildSource(const std::string& contentDir) {
    auto source = std::make_unique<BuildSource>(contentDir);
    // The constructor only keeps the build list's errors, so they are logged here. The source is
    // returned even then, with no scenes in it.
    for (const std::string& line : errorLines(source->errors())) logError(line);
    return source;
}

std::unique_ptr<SceneSource> makeFileSource(const std::string& sceneFile, const std::string& contentDir) {
    return std::make_unique<BuildSource>(sceneFile, contentDir);
}

int checkAll(const std::string& contentDir, std::ostream& out, const std::string& sceneFile) {
    Library library(contentDir);
    Errors errors;
    std::vector<std::string> scenes;  // as shown in the summary
    std::vector<std::string> templates;
    World world;
    if (sceneFile.empty()) {
        std::vector<std::string> build;
        library.loadBuildList(build, errors);
        for (const std::string& s : build) {
            // The result is not needed, as a failed scene leaves its errors in the shared list and
            // the check goes on to the next one.
            buildSceneFile(library.fileFor(s).string(), world.resetScene(s), errors, library);
            scenes.push_back(s);
        }
        // Clears out the last scene before the templates are checked.
        world.resetScene();
        templates = library.templatePaths();
        // Goes through every template path the library lists, so one that no scene uses is checked
        // as well.
        for (const std::string& t : templates) {
            const std::string display = library.displayName(library.fileFor(t));
            library.loadTemplate(t, Site{display, {}, "Template"}, errors, true);
        }
    } else {
        // One scene outside the build: that file and the templates it uses, nothing else of the folder.
        buildSceneFile(sceneFile, world.resetScene(sceneFile), errors, library);
        world.resetScene();
        scenes.push_back(sceneFile);
    }
    PhysicsConfig physics;
    // Physics is checked in both modes, the sound book only with the whole folder.
    library.loadPhysics(physics, errors);
    if (sceneFile.empty()) {
        audio::SoundBook sounds;
        loadSoundBook(contentDir, sounds, errors);
    }
    // Scenes and templates share templates, so the same line may come from both: errorLines keeps one.
    const std::vector<std::string> lines = errorLines(errors);
    for (const std::string& line : lines) out << line << '\n';
    const std::string where = sceneFile.empty() ? library.displayName(contentDir) : library.displayName(sceneFile);
    // Gives, for example, "3 scenes and 1 template in " and the folder, or just the file's name
    // when one scene is checked.
    const std::string checked = sceneFile.empty()
                                    ? std::to_string(scenes.size()) + " scene" + (scenes.size() == 1 ? "" : "s") +
                                          " and " + std::to_string(templates.size()) + " template" +
                                          (templates.size() == 1 ? "" : "s") + " in " + where
                                    : where;
    out << "checked " << checked << ": "
        << (lines.empty() ? "no errors" : std::to_string(lines.size()) + " error" + (lines.size() == 1 ? "" : "s"))
        << '\n';
    // Follows the exit status convention: 0 for no errors, 1 for any number of them.
    return lines.empty() ? 0 : 1;
}

}  // namespace host::content
