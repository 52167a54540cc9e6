// BuildSource: scenes by build index; see build_source.h.
#include "host/content/build_source.h"

#include <filesystem>

#include "host/content/content.h"
#include "host/core/log.h"

namespace host::content {

// Supplies scenes by build index from a list of files, all loaded through one shared library. A
// scene is either built directly by `build`, or made by `buildAhead`, handed over by
// `takeBuiltAhead` and finished by a `build` of the same index, which reports its stored errors. A
// reload works on a separate set of data in `rebuild`, which `finishRebuild` then adopts or
// discards. The world's physics settings change only in `build` and `finishRebuild`, so building
// ahead leaves the running scene's alone.
BuildSource::BuildSource(const std::string& contentDir) : library_(std::make_unique<Library>(contentDir)) {
    std::vector<std::string> scenes;
    if (library_->loadBuildList(scenes, errors_))
        for (const std::string& s : scenes) files_.push_back(library_->fileFor(s).string());
}

BuildSource::BuildSource(const std::string& sceneFile, const std::string& contentDir)
    : library_(std::make_unique<Library>(contentDir)), singleFile_(true) {
    files_.push_back(sceneFile);
}

bool BuildSource::build(int index, Scene& scene) {
    std::vector<std::string> lines;
    bool ok = false;
    // A null scene inside `ahead_` marks it as handed over. In any other state the scene built
    // ahead is dropped and this one is built from its file.
    if (ahead_ && !ahead_->scene && ahead_->index == index) {
        // The scene is the one built ahead, which takeBuiltAhead has just handed over.
        ok = ahead_->ok;
        lines = std::move(ahead_->lines);
        ahead_.reset();
    } else {
        ahead_.reset();
        ok = buildInto(index, scene, lines);
    }
    for (const std::string& line : lines) logError(line);
    if (ok) scene.world().physics() = physics_;
    return ok;
}

bool BuildSource::buildInto(int index, Scene& scene, std::vector<std::string>& lines) {
    errors_.clear();
    // An index out of range fails without an error line.
    if (index < 0 || index >= sceneCount()) return false;
    // The physics file is read once; its errors and the scene's are all reported in one pass.
    bool ok = true;
    if (!physicsRead_) {
        ok = library_->loadPhysics(physics_, errors_);
        // Set only on success, so a physics file that failed is read again at the next build.
        physicsRead_ = ok;
    }
    lines = errorLines(errors_);
    const std::string& file = files_[static_cast<std::size_t>(index)];
    scene.setName(std::filesystem::path(file).stem().string());
    // The load stands left of `&&` so that the scene's errors are gathered even when physics
    // already failed.
    ok = loadSceneFile(file, scene, lines, *library_) && ok;
    library_->dropParsedAhead();
    return ok;
}

void BuildSource::buildAhead(World& world, int index) {
    if (index < 0 || index >= sceneCount()) return;
    Ahead a;
    a.index = index;
    a.scene = std::make_unique<Scene>(world, "Scene " + std::to_string(index));
    a.ok = buildInto(index, *a.scene, a.lines);
    // Stored only once complete; until then an earlier scene built ahead stays in place.
    ahead_ = std::move(a);
}

std::unique_ptr<Scene> BuildSource::takeBuiltAhead(int index) {
    if (!ahead_ || !ahead_->scene) return nullptr;
    if (ahead_->index != index) {
        ahead_.reset();
        return nullptr;
    }
    // Moving the pointer out leaves `ahead_` with a null scene but with its result and error
    // lines, which the following `build` consumes.
    return std::move(ahead_->scene);
}

void BuildSource::prefetch(int index) {
    if (index < 0 || index >= sceneCount()) return;
    const std::string& file = files_[static_cast<std::size_t>(index)];
    library_->parseAhead(file, library_->displayName(file));
}

bool BuildSource::rebuild(int index, Scene& scene, std::vector<std::string>& lines) {
    // Everything is read again into a library of its own; the running scene keeps the templates and assets it
    // was built from until finishRebuild.
    rebuilt_ = std::make_unique<Rebuilt>();
    Rebuilt& r = *rebuilt_;
    r.library = std::make_unique<Library>(library_->contentDir());
    Errors errors;
    bool ok = true;
    if (singleFile_) {
        r.files = files_;
    } else {
        std::vector<std::string> scenes;
        ok = r.library->loadBuildList(scenes, errors);
        for (const std::string& s : scenes) r.files.push_back(r.library->fileFor(s).string());
    }
    // Physics is read even when the build list failed, so one reload shows the problems of both.
    ok = r.library->loadPhysics(r.physics, errors) && ok;
    for (std::string& line : errorLines(errors)) lines.push_back(std::move(line));
    // The list was read afresh and may have become shorter than the index of the running scene.
    if (index < 0 || index >= static_cast<int>(r.files.size())) {
        lines.push_back("reload: build index " + std::to_string(index) + " is no longer in the build (" +
                        std::to_string(r.files.size()) + " scenes)");
        return false;
    }
    const std::string& file = r.files[static_cast<std::size_t>(index)];
    scene.setName(std::filesystem::path(file).stem().string());
    return loadSceneFile(file, scene, lines, *r.library) && ok;
}

void BuildSource::finishRebuild(World& world, bool keep) {
    if (keep && rebuilt_) {
        // This destroys the old library, so call it only once nothing uses the templates and
        // assets of the scene it built.
        library_ = std::move(rebuilt_->library);
        files_ = std::move(rebuilt_->files);
        physics_ = rebuilt_->physics;
        // Spares the next `build` from reading the physics file again.
        physicsRead_ = true;
        world.physics() = physics_;
    }
    rebuilt_.reset();
}

}  // namespace host::content
