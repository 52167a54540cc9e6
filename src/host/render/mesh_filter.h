// MeshFilter: which mesh the entity's MeshRenderer draws, and where it sits in the entity's space.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/render/mesh.h"

namespace host {

class MeshFilter : public Component {
public:
    /// The mesh drawn; shared, never owned exclusively. Null draws nothing.
    MeshRef mesh;
    /// The mesh is scaled by `size`, then moved by `center`, in the entity's space: a bone draws its box
    /// (centre and size as its collider's) with no child entity of that scale to carry it.
    Vec3 center{0};
    Vec3 size{1};

    /// The mesh's placement in the entity's space (identity unless center or size is set).
    glm::mat4 placement() const {
        glm::mat4 m(1.0f);
        m[0][0] = size.x, m[1][1] = size.y, m[2][2] = size.z;
        m[3] = glm::vec4(center, 1.0f);
        return m;
    }
    bool placed() const { return center != Vec3(0) || size != Vec3(1); }

    static void declare(Fields<MeshFilter>& f) {
        HOST_FIELD(f, mesh, optional);
        HOST_FIELD(f, center);
        HOST_FIELD(f, size);
    }
};

}  // namespace host
