// The host's own asset files, read from text: material entries (materials.yaml) and animation controller files
// (animations/*.yaml). The content loader reads them through the same code when a field names
// "materials/<name>" or "animations/<name>"; these entry points serve tests and tools that hold the text.
#pragma once

#include <string>
#include <string_view>

#include "host/animation/animator_controller.h"
#include "host/render/material.h"

namespace host::content {

/// The texture names that need no file ("checker", "grid", "stripes", "paving", "white").
bool isBuiltinTexture(std::string_view name);

/// A material from the text of one materials.yaml entry:
///   { color: [r, g, b, a], texture: checker, tiling: [4, 4], transparent: false, unlit: false,
///     textures: { _MainTex: { texture: grid, scale: [2, 2], offset: [0, 0] } } }
/// A texture is a built-in or a PNG path inside the content folder. Null and `error`
/// ("line:column: what was expected") on a malformed entry.
MaterialRef materialFromText(std::string_view text, std::string& error);

/// A controller from the text of a controller file (the format is described in controller_file.cpp). Null and
/// `error` ("line:column: what was expected", lines from 1) on failure; syntax errors are reported the same way.
AnimatorControllerRef controllerFromText(std::string_view text, std::string& error);

}  // namespace host::content
