// MeshRenderer: draws the entity's MeshFilter mesh with its first material, lit by the scene's Light.
#pragma once

#include "host/render/renderer.h"

namespace host {

class MeshRenderer : public Renderer {
public:
    static void declare(Fields<MeshRenderer>& f) { declareRenderer(f); }
};

}  // namespace host
