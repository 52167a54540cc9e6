// BoxCollider: an axis-aligned box in its entity's local space.
#pragma once

#include "host/physics/collider.h"

namespace host {

class BoxCollider : public Collider {
public:
    /// Full edge lengths in the entity's local space, metres (scaled by the entity's world scale).
    Vec3 size{1, 1, 1};

    static void declare(Fields<BoxCollider>& f) {
        declareCommon(f);
        HOST_FIELD(f, size);  // each edge greater than 0: a scene check, see registerComponents
    }
};

}  // namespace host
