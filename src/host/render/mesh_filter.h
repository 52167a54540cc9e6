// MeshFilter: which mesh the entity's MeshRenderer draws.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/render/mesh.h"

namespace host {

class MeshFilter : public Component {
public:
    /// The mesh drawn; shared, never owned exclusively. Null draws nothing.
    MeshRef mesh;

    static void declare(Fields<MeshFilter>& f) { HOST_FIELD(f, mesh, optional); }
};

}  // namespace host
