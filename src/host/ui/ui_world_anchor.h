// UiWorldAnchor: keeps a UI element over a point of the 3D world (a turret's hit points), projected by the
// scene's camera every frame. The element's UiRect offset is then relative to that screen point.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class UiWorldAnchor final : public Component {
public:
    /// Entity to follow; its world position plus offset is the anchor point.
    Ref<Entity> target;
    /// World-space offset from the target, world units.
    Vec3 offset{0, 0, 0};
    /// Hide the element when the point is behind the camera.
    bool hideBehindCamera = true;

    static void declare(Fields<UiWorldAnchor>& f);
};

}  // namespace host
