// ConeTwistJoint: a ball joint whose swing stays inside a cone around `axis` and whose twist about it is limited
// (shoulders, hips, neck).
#pragma once

#include "host/physics/joint.h"

namespace host {

class ConeTwistJoint : public Joint {
public:
    /// Degrees the twist axis may tip towards `swingAxis`.
    float swingSpan1 = 45;
    /// Degrees the twist axis may tip towards the third axis of the frame (`axis` cross `swingAxis`).
    float swingSpan2 = 45;
    /// Twist limit about `axis`, degrees either way.
    float twistSpan = 20;
    /// Second axis of the joint frame, own entity's local space; made perpendicular to `axis`.
    Vec3 swingAxis{0, 1, 0};

    static void declare(Fields<ConeTwistJoint>& f) {
        declareCommon(f);
        HOST_FIELD(f, swingAxis);
        HOST_FIELD(f, swingSpan1, between(0, 180));
        HOST_FIELD(f, swingSpan2, between(0, 180));
        HOST_FIELD(f, twistSpan, between(0, 180));
    }
};

}  // namespace host
