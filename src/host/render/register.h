// Registers the rendering components (MeshFilter, MeshRenderer, LineRenderer, ParticleEffect, Camera, Light).
// The "material" and "mesh" asset kinds are host/content's own.
#pragma once

namespace host::render {

/// Idempotent; tests and the program call it before loading content.
void registerComponents();

}  // namespace host::render
