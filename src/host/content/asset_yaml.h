// The host asset kinds read from parsed YAML (material entries, controller files, built-in meshes), for the
// asset kind table and the text entry points of asset_files.h. Private to host/content.
#pragma once

#include <yaml-cpp/yaml.h>

#include <string>

#include "host/content/asset_files.h"

namespace host::content {

/// "line:column: message" for a mark in the parsed text (the message alone for a null mark).
std::string located(const YAML::Mark& mark, const std::string& message);

/// The widest and tallest texture a material may name, in pixels.
inline constexpr int kMaxTextureSide = 8192;
/// A material from its materials.yaml entry (undefined or null: plain white), named `path`. With `textureFolder`
/// (the content folder) every texture file it names is decoded now; one that does not decode is an error.
MaterialRef materialFromYaml(const std::string& path, const YAML::Node& definition, std::string& error,
                             const std::string& textureFolder = {});
/// A controller from a parsed controller file.
AnimatorControllerRef controllerFromYaml(const YAML::Node& root, std::string& error);

}  // namespace host::content
