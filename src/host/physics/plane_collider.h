// PlaneCollider: a static floor slab. It is shaped and placed like a BoxCollider of the same size, but solids
// touch only its top face, as a plane, which Bullet tests far more cheaply than a box against a convex shape.
#pragma once

#include "host/physics/box_collider.h"

namespace host {

class PlaneCollider : public BoxCollider {
public:
    // The top face, bounded by the x and z edges, holds what rests on it; a shape wholly outside those edges, or
    // wholly below the slab's bottom (size y under the top), does not touch it. Always static: under a
    // Rigidbody it stays out of the body's shape and follows its entity like any static collider.
    static void declare(Fields<PlaneCollider>& f) {
        declareCommon(f);
        HOST_FIELD(f, size);  // each edge greater than 0, like a box's
    }
};

}  // namespace host
