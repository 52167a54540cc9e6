// Registration of the physics components, and the content rule no single field states: a box's edges.
#include <sstream>

#include "host/core/scene.h"
#include "host/physics/physics.h"

namespace host::physics {

void registerComponents() {
    registry().add<Rigidbody>("Rigidbody");
    registry().add<BoxCollider>("BoxCollider");
    registry().add<PlaneCollider>("PlaneCollider");
    registry().add<SphereCollider>("SphereCollider");
    registry().add<CapsuleCollider>("CapsuleCollider");
    registry().add<HingeJoint>("HingeJoint");
    registry().add<ConeTwistJoint>("ConeTwistJoint");
    // A box (or floor slab) with an edge of zero or less has no inside: refused when its file loads (a template's too),
    // like a bad radius.
    registry().addComponentCheck<BoxCollider>("box size", [](const BoxCollider& box, std::vector<SceneIssue>& issues) {
        if (box.size.x > 0 && box.size.y > 0 && box.size.z > 0) return;
        std::ostringstream what;
        what << "a vector [x, y, z] of edges greater than 0, got [" << box.size.x << ", " << box.size.y << ", "
             << box.size.z << "]";
        issues.push_back(SceneIssue::about(box, "size", what.str()));
    });
}

}  // namespace host::physics
