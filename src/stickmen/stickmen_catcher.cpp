// SpecialStickmenCatcher: removes layer-16 hierarchies that enter its volume.
#include "stickmen/stickmen_catcher.h"

#include "host/core/scene.h"
#include "host/physics/collider.h"

namespace game {

void SpecialStickmenCatcher::onOverlapBegin(host::Collider& other) {
    // Only the entering collider's own layer counts; its root is taken whatever the root's layer.
    host::Entity& caught = other.entity();
    if (caught.layer() != kCaughtLayer) return;
    scene().destroy(caught.root());
}

}  // namespace game
