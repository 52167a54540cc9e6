// BuildSource: the scenes the World loads by build index, from a content folder's build list (or one scene
// file outside the build), with physics.yaml applied to the world before each scene is built.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/content/library.h"
#include "host/core/world.h"

namespace host::content {

class BuildSource : public SceneSource {
public:
    /// The scenes of `contentDir`'s build.yaml; errors in the list are kept in `errors()` (then it has no scenes).
    explicit BuildSource(const std::string& contentDir);
    /// One scene, the file at `sceneFile`; templates and assets come from `contentDir`.
    BuildSource(const std::string& sceneFile, const std::string& contentDir);

    int sceneCount() const override { return static_cast<int>(files_.size()); }
    /// Builds scene `index` (not started); every error is logged, one line each, and the result is false.
    bool build(int index, Scene& scene) override;
    /// Parses scene `index`'s file and the files it names (Library::parseAhead).
    void prefetch(int index) override;
    /// Builds scene `index` as build() does into a scene of its own, keeping its error lines for the build
    /// that takes it.
    void buildAhead(World& world, int index) override;
    std::unique_ptr<Scene> takeBuiltAhead(int index) override;
    void dropBuiltAhead() override { ahead_.reset(); }
    /// Builds scene `index` with a fresh library of the same folder (the build list and physics.yaml read again
    /// too), kept aside until finishRebuild; the error lines go to `errors`, not the log.
    bool rebuild(int index, Scene& scene, std::vector<std::string>& errors) override;
    void finishRebuild(World& world, bool keep) override;

    /// Problems in the build list, physics.yaml or the last scene built.
    const Errors& errors() const { return errors_; }
    Library& library() { return *library_; }

private:
    /// What a rebuild read, until the old scene has gone.
    struct Rebuilt {
        std::unique_ptr<Library> library;
        std::vector<std::string> files;
        PhysicsConfig physics;
    };

    /// A scene built ahead: until taken, then until the build that finishes it.
    struct Ahead {
        int index = -1;
        std::unique_ptr<Scene> scene;  // null once taken
        bool ok = false;
        std::vector<std::string> lines;
    };
    /// Builds scene `index` into `scene`: its error lines into `lines` (none logged), true when it loaded.
    bool buildInto(int index, Scene& scene, std::vector<std::string>& lines);

    std::unique_ptr<Library> library_;
    std::vector<std::string> files_;  // scene files, as paths on disk
    bool singleFile_ = false;         // one scene outside the build: there is no build list to read again
    Errors errors_;
    bool physicsRead_ = false;
    PhysicsConfig physics_;
    std::unique_ptr<Rebuilt> rebuilt_;
    std::optional<Ahead> ahead_;
};

}  // namespace host::content
