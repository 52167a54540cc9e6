// Registration of the Animator component and of controller files as "animation" assets.
#include "host/animation/animation.h"

#include "host/animation/animator.h"
#include "host/core/fields.h"

#include "host/content/asset_kinds.h"

namespace host::animation {

AnimatorControllerRef makeControllerAsset(const std::string& path, const YAML::Node& definition, std::string& error) {
    const std::string file = "content/" + path + ".yaml";
    if (!definition.IsDefined() || definition.IsNull()) {
        error = "no controller file " + file;
        return nullptr;
    }
    std::string detail;
    AnimatorControllerRef controller = parseController(definition, detail);
    if (!controller) {
        error = file + ":" + detail;
        return nullptr;
    }
    controller->path = path;
    return controller;
}

void registerComponents() {
    registry().add<Animator>("Animator");
    content::registerAssetKind(
        AnimatorController::kAssetKind, "animations/",
        [](const std::string& path, const YAML::Node& definition, std::string& error) -> std::shared_ptr<Asset> {
            return makeControllerAsset(path, definition, error);
        });
}

}  // namespace host::animation
