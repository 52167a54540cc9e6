// The animation module's entry point: registers its component. Controller files are read by host/content,
// which makes them "animation" assets ("animations/<name>", from content/animations/<name>.yaml).
#pragma once

namespace host::animation {

/// Registers Animator with the component registry. Idempotent.
void registerComponents();

}  // namespace host::animation
