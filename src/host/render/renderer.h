// Renderer: the base of everything that draws (MeshRenderer, LineRenderer, ParticleEffect), so one Renderer
// query finds them all. Holds the material array and the enable switch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/pool.h"
#include "host/render/material.h"

namespace host {

class Renderer : public Component {
public:
    /// Drawn only while enabled and the entity is active in hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// This renderer's own copy of its first material: made on first use from the shared one, so changing it
    /// affects no other renderer. A renderer without any material gets a plain white one.
    Material& material();
    /// Replaces the first material (the renderer does not own the given one: later material() calls copy it).
    void setMaterial(MaterialRef material);
    /// The first material as assigned (shared with other renderers); null when none.
    MaterialRef sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(MaterialRef material) { setMaterial(std::move(material)); }
    /// Own copies of every material slot (made on first use, like material()).
    std::vector<MaterialRef> materials();
    /// Every slot as assigned.
    const PooledVector<MaterialRef>& sharedMaterials() const { return materials_; }
    void setMaterials(std::vector<MaterialRef> materials);

    /// Whether this renderer draws now (enabled, entity active in hierarchy).
    bool visible() const;

protected:
    /// Declares the authored fields every renderer shares: `enabled`, `materials`, and `material`, the
    /// shorthand for the first slot, set as it is read so every creation hook finds it.
    template <class C>
    static void declareRenderer(Fields<C>& f) {
        HOST_FIELD(f, enabled_);
        HOST_FIELD(f, materials_, optional);
        HOST_SETTER(f, material, setMaterial);
    }

    bool enabled_ = true;
    PooledVector<MaterialRef> materials_;  // pooled: most renderers have one slot, a 16-byte block
    /// Bit i set: slot i holds this renderer's own copy; a copy (a spawned template) owns none and copies again on
    /// demand. A mask, not a vector: a crowd has thousands of renderers, nearly all owning none.
    Transient<std::uint64_t> owned_;
};

}  // namespace host
