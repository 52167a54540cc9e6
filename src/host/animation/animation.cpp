// Registration of the Animator component and of controller files as "animation" assets.
#include "host/animation/animation.h"

#include "host/animation/animator.h"
#include "host/core/fields.h"

#include "host/content/asset_kinds.h"
#include "host/core/scene.h"

#include <sstream>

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

std::string unreachableEvents(const Animator& animator) {
    const AnimatorControllerRef& controller = animator.controller();
    if (!controller) return {};
    auto reachable = [&](const std::string& method) {
        for (const Entity* e = &animator.entity(); e; e = e->parentPtr())
            for (const auto& c : e->components()) {
                const Component& comp = *c;
                const TypeInfo* type = registry().find(typeid(comp));
                if (type && type->method(method)) return true;
            }
        return false;
    };
    std::ostringstream out;
    for (const AnimatorState& state : controller->states)
        for (const AnimationEvent& event : state.clip.events) {
            if (reachable(event.method)) continue;
            out << (out.tellp() > 0 ? "; " : "") << "controller '" << controller->path << "' calls '" << event.method
                << "' (state '" << state.name << "' at " << event.time << " s), which no component of '"
                << animator.entity().name() << "' or its parents declares";
        }
    return out.str();
}

void registerComponents() {
    registry().add<Animator>("Animator");
    // An animation event that calls a method nobody declares is a content error, found when the scene loads.
    registry().addSceneCheck("animation events", [](const Scene& scene, std::vector<SceneIssue>& issues) {
        for (Component* c : scene.components())
            if (auto* animator = dynamic_cast<Animator*>(c))
                if (std::string problem = unreachableEvents(*animator); !problem.empty())
                    issues.push_back({Ref<Component>(*animator), "controller", std::move(problem)});
    });
    content::registerAssetKind(
        AnimatorController::kAssetKind, "animations/",
        [](const std::string& path, const YAML::Node& definition, std::string& error) -> std::shared_ptr<Asset> {
            return makeControllerAsset(path, definition, error);
        });
}

}  // namespace host::animation
