// The animation module's entry point: registers its component. Controller files are read by host/content,
// which makes them "animation" assets ("animations/<name>", from content/animations/<name>.yaml).
#pragma once

#include <string>

namespace host {
class Animator;
}

namespace host::animation {

/// Registers Animator with the component registry. Idempotent.
void registerComponents();

/// What is wrong with the events of an animator's controller: each method that no component of the animator's
/// entity or its ancestors declares, named with its state and time; empty when every event has a receiver.
/// The registered component check reports this for every animator a template or scene file writes.
std::string unreachableEvents(const Animator& animator);

}  // namespace host::animation
