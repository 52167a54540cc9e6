// CapsuleCollider: a capsule along one local axis; height is the full length including both caps.
#pragma once

#include "host/physics/collider.h"

namespace host {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    /// Metres, scaled by the larger of the two world-scale axes across the capsule.
    float radius = 0.5f;
    /// Full length, caps included, metres; never shorter than two radii.
    float height = 2.0f;
    /// The local axis the capsule lies along.
    Axis direction = Axis::Y;

    /// Authored: center, radius, height, direction (X, Y or Z), isTrigger, enabled.
    static void declare(Fields<CapsuleCollider>& f) {
        declareCommon(f);
        f.field("radius", &CapsuleCollider::radius, atLeast(0))
            .field("height", &CapsuleCollider::height, atLeast(0))
            .enumeration("direction", &CapsuleCollider::direction, {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
    }
};

}  // namespace host
