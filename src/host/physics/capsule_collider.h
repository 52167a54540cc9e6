// CapsuleCollider: a capsule along one local axis; height is the full length including both caps.
#pragma once

#include "host/physics/collider.h"

namespace host {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    /// Metres, scaled by the larger of the two world-scale axes across the capsule.
    float radius = 0.5f;
    /// Full length, caps included, metres; a length under two radii makes a sphere.
    float height = 2.0f;
    /// The local axis the capsule lies along.
    Axis direction = Axis::Y;

    static void declare(Fields<CapsuleCollider>& f) {
        declareCommon(f);
        HOST_FIELD(f, radius, above(0));
        HOST_FIELD(f, height, above(0));
        HOST_FIELD(f, direction, {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
    }
};

}  // namespace host
