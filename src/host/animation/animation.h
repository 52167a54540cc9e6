// The animation module's entry point: registers its component and its content asset kind.
#pragma once

#include <yaml-cpp/yaml.h>

#include <string>

#include "host/animation/animator_controller.h"

namespace host {
class Animator;
}

namespace host::animation {

/// Registers Animator with the component registry and the "animation" asset kind ("animations/<name>",
/// read from content/animations/<name>.yaml) with the content loader. Idempotent.
void registerComponents();

/// The asset factory behind the "animation" kind: the controller for content path `path` from its parsed
/// file, named after that path. On failure returns null and sets `error` to
/// "content/<path>.yaml:line:column: what was expected".
AnimatorControllerRef makeControllerAsset(const std::string& path, const YAML::Node& definition, std::string& error);

/// What is wrong with the events of an animator's controller: each method that no component of the animator's
/// entity or its ancestors declares, named with its state and time; empty when every event has a receiver.
/// The registered scene check reports this for the scene's animators; game checks apply it to templates.
std::string unreachableEvents(const Animator& animator);

}  // namespace host::animation
