// Material: a colour with alpha and optional textures, each with its own tiling, shared by the renderers
// that use it. A renderer's material() is its own copy; sharedMaterial() is the one the content loaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/fields.h"
#include "host/core/math.h"

namespace host {

/// One texture slot of a material ("_MainTex").
struct TextureSlot {
    /// Texture name: a built-in ("checker", "grid", "stripes", "paving", "white") or a PNG path under the content
    /// folder.
    std::string texture;
    /// How many times the texture repeats across the mesh's 0..1 UVs.
    Vec2 scale{1, 1};
    /// UV offset added after scaling.
    Vec2 offset{0, 0};
};

class Material : public Asset {
public:
    static constexpr const char* kAssetKind = "material";
    /// The texture property the shader samples.
    static constexpr const char* kMainTex = "_MainTex";

    /// Linear RGBA; alpha below 1 puts the material in the transparent pass.
    Color color() const { return color_; }
    void setColor(Color c);
    /// Texture tiling of a named property; (1, 1) for a property that was never set.
    Vec2 textureScale(std::string_view property) const;
    void setTextureScale(std::string_view property, Vec2 scale);
    Vec2 textureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vec2 offset);
    /// Texture name of a property; empty when none. The reference lives until the material's textures change.
    const std::string& texture(std::string_view property) const;
    void setTexture(std::string_view property, std::string texture);
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

    /// Drawn in the back-to-front pass, blended: set explicitly or implied by alpha < 1.
    bool transparent() const { return forceTransparent_ || color_.a < 0.999f; }
    void setTransparent(bool t);
    /// Unlit materials skip the light (lines, particles, UI-like effects).
    bool unlit() const { return unlit_; }
    void setUnlit(bool u);

    /// Unique per material object, stable for its life: the batching key. A copy is another material and has
    /// another id.
    std::uint64_t id() const { return identity_->id; }
    /// Bumped by every change, so GPU-side copies know when to refresh.
    std::uint64_t version() const { return identity_->version; }

private:
    void touch() { ++identity_->version; }
    TextureSlot& slot(std::string_view property);

    Color color_{1, 1, 1, 1};
    std::map<std::string, TextureSlot, std::less<>> textures_;
    bool forceTransparent_ = false;
    bool unlit_ = false;
    static std::uint64_t nextId();
    struct Identity {
        std::uint64_t id = nextId();
        std::uint64_t version = 0;
    };
    Transient<Identity> identity_;  // a copy takes a fresh one
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace host
