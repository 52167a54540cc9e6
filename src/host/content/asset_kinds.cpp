// The table of asset kinds that host modules register; see asset_kinds.h.
#include "host/content/asset_kinds.h"

#include <filesystem>
#include <unordered_map>

#include "host/content/asset_yaml.h"
#include "host/render/mesh.h"

namespace host::content {

namespace {

/// "FILE:LINE:COLUMN: message" from a "LINE:COLUMN: message" error of the file's text.
std::string inFile(const std::string& file, const std::string& error) {
    // A leading digit is taken as the sign of a position: "3:5: text" in a.yaml becomes
    // "a.yaml:3:5: text". Other messages pass unchanged, and so does an empty error, which matters
    // because the material factory calls this on success too.
    return file.empty() || error.empty() || error.front() < '0' || error.front() > '9' ? error : file + ":" + error;
}

std::unordered_map<std::string, AssetKind> hostKinds() {
    std::unordered_map<std::string, AssetKind> table;
    auto add = [&](std::string kind, std::string prefix, AssetFactory factory) {
        table[kind] = AssetKind{kind, std::move(prefix), std::move(factory)};
    };
    add(Material::kAssetKind, "materials/",
        [](const std::string& path, const YAML::Node& d, const std::string& file, std::string& error) {
            const std::string folder =
                file.empty() ? std::string() : std::filesystem::path(file).parent_path().string();
            // A bare file name has an empty parent path, and an empty folder would tell
            // materialFromYaml not to decode the textures. Passing "." keeps the decoding on; only
            // a definition without a file gets the empty folder.
            auto m = materialFromYaml(path, d, error, folder.empty() && !file.empty() ? "." : folder);
            error = inFile(file, error);
            return std::shared_ptr<Asset>(m);
        });
    add(Mesh::kAssetKind, "mesh/",
        [](const std::string& path, const YAML::Node&, const std::string&, std::string& error) {
            auto m = Mesh::builtin(path);
            if (!m) {
                error = "a built-in mesh (";
                auto names = Mesh::builtinNames();
                for (std::size_t i = 0; i < names.size(); ++i) error += (i ? ", " : "") + names[i];
                // The path is cut to 80 characters so a malformed field cannot flood the message.
                error += "), got '" + path.substr(0, 80) + "'";
            }
            return std::shared_ptr<Asset>(m);
        });
    add(AnimatorController::kAssetKind, "animations/",
        [](const std::string& path, const YAML::Node& d, const std::string& file,
           std::string& error) -> std::shared_ptr<Asset> {
            // Checked before parsing, so a missing file is reported as such and not as a format
            // error.
            if (!d.IsDefined() || d.IsNull()) {
                error = file.empty() ? "no controller file for '" + path + "'" : "no controller file " + file;
                return nullptr;
            }
            AnimatorControllerRef controller = controllerFromYaml(d, error);
            if (!controller) {
                error = inFile(file, error);
                return nullptr;
            }
            // controllerFromYaml is not given the path, so it is set here.
            controller->path = path;
            return controller;
        });
    return table;
}

std::unordered_map<std::string, AssetKind>& kinds() {
    // Built on the first call, so a registration made during static initialization still finds the
    // host's kinds in place and can replace them.
    static std::unordered_map<std::string, AssetKind> table = hostKinds();
    return table;
}

}  // namespace

void registerAssetKind(const std::string& kind, const std::string& pathPrefix, AssetFactory factory) {
    kinds()[kind] = AssetKind{kind, pathPrefix, std::move(factory)};
}

const AssetKind* findAssetKind(const std::string& kind) {
    auto it = kinds().find(kind);
    // The pointer survives later registrations, as unordered_map never moves its elements, but
    // registering the same kind again overwrites what it points to.
    return it == kinds().end() ? nullptr : &it->second;
}

}  // namespace host::content
