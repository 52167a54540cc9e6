// Test support for the render tests: a mesh entity with its renderer, placed in a scene.
#pragma once

#include "host/core/scene.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"

namespace rendertest {

/// An entity at `pos` (under `parent` when given) drawing the built-in `mesh` with `material`.
inline host::MeshRenderer& addMesh(host::Scene& scene, const char* mesh, host::MaterialRef material, host::Vec3 pos,
                                   host::Entity* parent = nullptr) {
    host::Entity& e = scene.createEntity("Thing", parent);
    e.setPosition(pos);
    e.addComponent<host::MeshFilter>().mesh = host::Mesh::builtin(mesh);
    auto& r = e.addComponent<host::MeshRenderer>();
    r.setMaterial(std::move(material));
    return r;
}

}  // namespace rendertest
