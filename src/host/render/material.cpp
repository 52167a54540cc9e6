// Material: colour, textures and tiling, and the content entry it is read from; see material.h.
#include "host/render/material.h"

namespace host {

std::uint64_t Material::nextId() {
    static std::uint64_t next = 0;
    return ++next;
}

void Material::setColor(Color c) {
    color_ = c;
    touch();
}

TextureSlot& Material::slot(std::string_view property) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    return it->second;
}

Vec2 Material::textureScale(std::string_view property) const {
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

std::string Material::texture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second.texture;
}

void Material::setTexture(std::string_view property, std::string texture) {
    slot(property).texture = std::move(texture);
    touch();
}

void Material::setTransparent(bool t) {
    forceTransparent_ = t;
    touch();
}

void Material::setUnlit(bool u) {
    unlit_ = u;
    touch();
}

namespace {

bool readFloats(const YAML::Node& n, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!n.IsSequence() || n.size() < minCount || n.size() > maxCount) return false;
    try {
        for (std::size_t i = 0; i < n.size(); ++i) out[i] = n[i].as<float>();
    } catch (const YAML::Exception&) {
        return false;
    }
    return true;
}

bool readSlot(const YAML::Node& n, TextureSlot& slot, std::string& error) {
    if (!n.IsMap()) {
        error = "a texture slot { texture: NAME, scale: [x, y], offset: [x, y] }";
        return false;
    }
    for (auto kv : n) {
        auto key = kv.first.as<std::string>();
        float v[2] = {0, 0};
        if (key == "texture" && kv.second.IsScalar()) {
            slot.texture = kv.second.as<std::string>();
        } else if ((key == "scale" || key == "tiling") && readFloats(kv.second, v, 2, 2)) {
            slot.scale = {v[0], v[1]};
        } else if (key == "offset" && readFloats(kv.second, v, 2, 2)) {
            slot.offset = {v[0], v[1]};
        } else {
            error = "texture slot key '" + key + "': expected texture: NAME, scale: [x, y] or offset: [x, y]";
            return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::fromYaml(const std::string& path, const YAML::Node& d, std::string& error) {
    auto m = std::make_shared<Material>();
    m->path = path;
    if (!d.IsDefined() || d.IsNull()) return m;  // an empty entry: plain white
    if (!d.IsMap()) {
        error = "a material entry { color: [r, g, b, a], texture: NAME, tiling: [x, y] }";
        return nullptr;
    }
    for (auto kv : d) {
        auto key = kv.first.as<std::string>();
        const YAML::Node& v = kv.second;
        float f[4] = {0, 0, 0, 1};
        if (key == "color") {
            if (!readFloats(v, f, 3, 4)) {
                error = "color: expected [r, g, b] or [r, g, b, a], each 0..1";
                return nullptr;
            }
            m->color_ = {f[0], f[1], f[2], f[3]};
        } else if (key == "texture") {
            if (!v.IsScalar()) {
                error = "texture: expected a texture name";
                return nullptr;
            }
            m->slot(kMainTex).texture = v.as<std::string>();
        } else if (key == "tiling") {
            if (!readFloats(v, f, 2, 2)) {
                error = "tiling: expected [x, y]";
                return nullptr;
            }
            m->slot(kMainTex).scale = {f[0], f[1]};
        } else if (key == "transparent" || key == "unlit") {
            bool b = false;
            try {
                b = v.as<bool>();
            } catch (const YAML::Exception&) {
                error = key + ": expected true or false";
                return nullptr;
            }
            (key == "unlit" ? m->unlit_ : m->forceTransparent_) = b;
        } else if (key == "textures") {
            if (!v.IsMap()) {
                error = "textures: expected a map of property name to texture slot";
                return nullptr;
            }
            for (auto t : v)
                if (!readSlot(t.second, m->slot(t.first.as<std::string>()), error)) return nullptr;
        } else {
            error = "unknown material key '" + key + "' (expected color, texture, tiling, transparent, unlit, textures)";
            return nullptr;
        }
    }
    return m;
}

}  // namespace host
