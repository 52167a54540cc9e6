// HingeJoint: one rotational degree of freedom about `axis`, optionally limited.
#pragma once

#include "host/physics/joint.h"

namespace host {

class HingeJoint : public Joint {
public:
    /// Whether minAngle and maxAngle hold.
    bool useLimits = false;
    /// Degrees about the axis from the pose at which the joint was made.
    float minAngle = 0;
    float maxAngle = 0;

    static void declare(Fields<HingeJoint>& f) {
        declareCommon(f);
        HOST_FIELD(f, useLimits);
        HOST_FIELD(f, minAngle, between(-180, 180));
        HOST_FIELD(f, maxAngle, between(-180, 180));
    }
};

}  // namespace host
