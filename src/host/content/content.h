// The content loader's entry points: scene files, the build's scene source and the --check pass.
//
// Scene file:                                 Template file (one root entity):
//   mainCamera: Main Camera                     name: Cell
//   gravity: [0, -9.81, 0]                      components: { Cell: {}, BoxCollider: { size: [1, 1, 0.2] } }
//   entities:                                   children: [ { name: Badge, active: false } ]
//     - name: Main Camera
//       position: [0, 9, -22]                 Instance: { template: templates/cell, position: [...],
//       rotation: [18, 0, 0]   # degrees                  components: {...}, overrides: { Badge: {...} },
//       components: { Camera: { fieldOfView: 48 } }       children: [...] }
//
// Paths: entity paths are slash-separated names from the scene's top level (in a template, from its root; "." is
// the root); templates and assets are content paths without ".yaml" ("templates/cell", "materials/blue").
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/content/build_source.h"
#include "host/content/library.h"
#include "host/content/load_error.h"
#include "host/core/world.h"

namespace host::content {

/// The content folder: the one installed beside the program (`../share/wallclash/content` from its executable)
/// when there is one, else the project's content/ the program was built from.
std::string defaultContentDir();

/// Builds the scene file at `path` into `scene` (empty and not started: the caller starts it). On failure the
/// scene must not start; every error line is appended to `errors`. Templates and assets come from `library`.
bool loadSceneFile(const std::string& path, Scene& scene, std::vector<std::string>& errors, Library& library);
/// The same with a library of the default content folder.
bool loadSceneFile(const std::string& path, Scene& scene, std::vector<std::string>& errors);
/// Builds scene text (shown in messages as `display`) into `scene`; false with `errors` on failure.
bool loadSceneText(const std::string& text, const std::string& display, Scene& scene, Errors& errors, Library& library);
/// Builds template text into a detached hierarchy; null with `errors` on failure.
std::unique_ptr<Entity> loadTemplateText(const std::string& text, const std::string& display, Errors& errors,
                                         Library& library);

/// The build list of `contentDir` as the World's scene source; errors in the list are logged.
std::unique_ptr<SceneSource> makeBuildSource(const std::string& contentDir);
/// One scene file outside the build as the World's only scene.
std::unique_ptr<SceneSource> makeFileSource(const std::string& sceneFile, const std::string& contentDir);

/// Loads every scene of the build, every template and the sound files of `contentDir` (or, given `sceneFile`, only
/// that scene and the templates it uses), writes every error (one line each, by file and line) and a summary to `out`.
/// Returns 0 when there is none, 1 otherwise.
int checkAll(const std::string& contentDir, std::ostream& out, const std::string& sceneFile = {});

}  // namespace host::content
