// Registers the rendering components (MeshFilter, MeshRenderer, LineRenderer, ParticleEffect, Camera, Light)
// and the "material" and "mesh" asset kinds.
#pragma once

namespace host::render {

/// Idempotent; tests and the program call it before loading content.
void registerComponents();

}  // namespace host::render
