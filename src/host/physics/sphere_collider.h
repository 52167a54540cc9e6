// SphereCollider: a sphere around its centre.
#pragma once

#include "host/physics/collider.h"

namespace host {

class SphereCollider : public Collider {
public:
    /// Metres, scaled by the largest axis of the entity's world scale.
    float radius = 0.5f;

    static void declare(Fields<SphereCollider>& f) {
        declareCommon(f);
        HOST_FIELD(f, radius, above(0));
    }
};

}  // namespace host
