// How content paths become assets: each kind ("material", "mesh", "animation", or one a test adds) has the path
// prefix authors write and a factory. The host's own kinds are in the table from the start. The loader resolves
// every asset field through this table, caches each asset by path, and wraps factory errors with the file, line
// and column of the field.
#pragma once

#include <yaml-cpp/yaml.h>

#include <functional>
#include <memory>
#include <string>

#include "host/core/fields.h"

namespace host::content {

/// Makes the asset at `path`. `definition` is what the content says about it: the entry of content/materials.yaml
/// for a material ("materials/friendly" -> the `friendly:` entry), the parsed file for a path that names a file
/// under content/ ("animations/badge" -> content/animations/badge.yaml), or an undefined node for built-ins such
/// as "mesh/cube". `file` names the file the definition is in, as messages show it (empty for built-ins). On
/// failure returns null and sets `error` to what was expected.
using AssetFactory = std::function<std::shared_ptr<Asset>(const std::string& path, const YAML::Node& definition,
                                                          const std::string& file, std::string& error)>;

/// Registers (or replaces) the factory for assets of `kind` (FieldInfo::targetName of the fields that hold
/// them) whose paths start with `pathPrefix` ("materials/", "mesh/", "animations/").
void registerAssetKind(const std::string& kind, const std::string& pathPrefix, AssetFactory factory);

/// One registered asset kind.
struct AssetKind {
    std::string kind;        ///< FieldInfo::targetName ("material").
    std::string pathPrefix;  ///< What its paths start with ("materials/").
    AssetFactory factory;
};

/// The registered kind named `kind`; null when no module registered it.
const AssetKind* findAssetKind(const std::string& kind);

}  // namespace host::content
