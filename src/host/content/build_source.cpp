// BuildSource: scenes by build index; see build_source.h.
#include "host/content/build_source.h"

#include <filesystem>

#include "host/content/content.h"
#include "host/core/log.h"

namespace host::content {

BuildSource::BuildSource(const std::string& contentDir) : library_(contentDir) {
    std::vector<std::string> scenes;
    if (library_.loadBuildList(scenes, errors_))
        for (const std::string& s : scenes) files_.push_back(library_.fileFor(s).string());
}

BuildSource::BuildSource(const std::string& sceneFile, const std::string& contentDir) : library_(contentDir) {
    files_.push_back(sceneFile);
}

bool BuildSource::build(int index, Scene& scene) {
    errors_.clear();
    if (index < 0 || index >= sceneCount()) return false;
    // The physics file is read once; its errors and the scene's are all reported in one pass.
    bool ok = true;
    if (!physicsRead_) {
        ok = library_.loadPhysics(physics_, errors_);
        physicsRead_ = ok;
    }
    std::vector<std::string> lines = errorLines(errors_);
    const std::string& file = files_[static_cast<std::size_t>(index)];
    scene.setName(std::filesystem::path(file).stem().string());
    ok = loadSceneFile(file, scene, lines, library_) && ok;
    for (const std::string& line : lines) logError(line);
    if (ok) scene.world().physics() = physics_;
    return ok;
}

}  // namespace host::content
