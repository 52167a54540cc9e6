// Material: colour, textures and tiling; see material.h.
#include "host/render/material.h"

namespace host {

// Pre-increment makes the first id 1, so 0 never identifies an early material.
std::uint64_t Material::nextId() {
    static std::uint64_t next = 0;
    return ++next;
}

void Material::setColor(Color c) {
    color_ = c;
    touch();
}

// Finds or creates the slot, so setting only a scale leaves offset (0, 0) and no texture name. It
// does not bump the version; each setter calls touch() after writing.
TextureSlot& Material::slot(std::string_view property) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

Vec2 Material::textureScale(std::string_view property) const {
    // Uses find rather than slot(), so reading an unset property adds no entry to textures_.
    auto it = textures_.find(property);
    return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}

void Material::setTextureScale(std::string_view property, Vec2 scale) {
    slot(property).scale = scale;
    touch();
}

Vec2 Material::textureOffset(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vec2{0, 0} : it->second.offset;
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) {
    slot(property).offset = offset;
    touch();
}

const std::string& Material::texture(std::string_view property) const {
    // Static, so the reference returned for a missing property stays valid after the call.
    static const std::string none;
    auto it = textures_.find(property);
    return it == textures_.end() ? none : it->second.texture;
}

void Material::setTexture(std::string_view property, std::string texture) {
    slot(property).texture = std::move(texture);
    touch();
}

// Passing false only drops the override: a colour with alpha 0.5 still makes transparent() return
// true.
void Material::setTransparent(bool t) {
    forceTransparent_ = t;
    touch();
}

void Material::setUnlit(bool u) {
    unlit_ = u;
    touch();
}

}  // namespace host
