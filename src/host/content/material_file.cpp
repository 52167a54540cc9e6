// Material entries of materials.yaml into host::Material; see asset_files.h. Texture files are content paths:
// one that leaves the content folder (`../pic.png`) or is absolute is refused here, when the content loads.
#include <stb_image.h>

#include <cmath>
#include <filesystem>

#include "host/content/asset_yaml.h"
#include "host/content/library.h"

namespace host::content {

namespace {

/// Thrown with the node the message is about; turned into "line:column: message".
struct EntryError {
    // Zero-based position as yaml-cpp counts it; located() adds one to line and column for the
    // message.
    YAML::Mark mark;
    std::string message;
};

// Leaves the whole entry at the first problem, so an entry reports one error at a time.
// materialFromYaml catches the throw, so the readers below must run inside its try block.
[[noreturn]] void fail(const YAML::Node& at, std::string message) { throw EntryError{at.Mark(), std::move(message)}; }

// A YAML key may itself be a list or a map, and Scalar() is only meaningful for a scalar, hence
// the placeholder.
std::string keyText(const YAML::Node& key) { return key.IsScalar() ? key.Scalar() : std::string("(not a name)"); }

// Fills `out` from the front and leaves the elements past the list's end as the caller set them,
// which is how optional trailing values get defaults. `out` must have room for maxCount floats.
void readFloats(const YAML::Node& n, float* out, std::size_t minCount, std::size_t maxCount, const std::string& what) {
    bool ok = n.IsSequence() && n.size() >= minCount && n.size() <= maxCount;
    for (std::size_t i = 0; ok && i < n.size(); ++i) {
        try {
            out[i] = n[i].as<float>();
            // YAML can spell infinity and NaN as `.inf` and `.nan`, and those convert to float
            // without an exception.
            ok = std::isfinite(out[i]);
        } catch (const YAML::Exception&) {
            ok = false;
        }
    }
    if (!ok) fail(n, what);
}

bool readBool(const YAML::Node& n, const std::string& key) {
    try {
        return n.as<bool>();
    } catch (const YAML::Exception&) {
        fail(n, key + ": expected true or false");
    }
}

/// A texture name: a built-in, or a relative path that stays inside the content folder. With the folder given,
/// the file is decoded now, so a broken picture is a load error rather than a white surface later.
std::string readTexture(const YAML::Node& n, const std::string& key, const std::string& folder) {
    if (!n.IsScalar() || n.Scalar().empty()) fail(n, key + ": expected a texture name");
    const std::string& name = n.Scalar();
    // Built-in names win before any path or disk check, so a file called `grid` cannot be reached
    // by that name.
    if (isBuiltinTexture(name)) return name;
    // An empty answer means the path is acceptable. This must come before the join below, because
    // joining an absolute path would discard the folder.
    if (std::string why = Library::checkPath(name); !why.empty()) fail(n, key + ": expected " + why);
    if (folder.empty()) return name;
    const std::string file = (std::filesystem::path(folder) / name).string();
    // With the error code, a failed lookup counts as a missing file instead of throwing a
    // filesystem exception that nothing here catches.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) fail(n, key + ": no texture file '" + file + "'");
    int w = 0, h = 0, channels = 0;
    // Reads only the picture's header, so the size limit below is applied before memory for the
    // pixels is allocated.
    if (!stbi_info(file.c_str(), &w, &h, &channels))
        fail(n, key + ": '" + file + "' is not a picture stb can read (" + stbi_failure_reason() + ")");
    if (w > kMaxTextureSide || h > kMaxTextureSide)
        fail(n, key + ": a texture of at most " + std::to_string(kMaxTextureSide) + " x " +
                    std::to_string(kMaxTextureSide) + " pixels; '" + file + "' is " + std::to_string(w) + " x " +
                    std::to_string(h));
    // Asks for four channels whatever the file holds. The pixels are freed at once: only whether
    // decoding succeeds matters here, and the material keeps just the name.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) fail(n, key + ": '" + file + "' cannot be decoded (" + stbi_failure_reason() + ")");
    stbi_image_free(pixels);
    return name;
}

void readSlot(const YAML::Node& n, Material& m, const std::string& property, const std::string& folder) {
    if (!n.IsMap())
        fail(n, "textures." + property + ": expected a texture slot { texture: NAME, scale: [x, y], offset: [x, y] }");
    for (auto kv : n) {
        const std::string key = keyText(kv.first);
        // Fresh for each key, so no value carries over from the one before.
        float v[2] = {0, 0};
        if (key == "texture") {
            m.setTexture(property, readTexture(kv.second, "textures." + property + ".texture", folder));
        } else if (key == "scale" || key == "tiling") {
            readFloats(kv.second, v, 2, 2, "textures." + property + "." + key + ": expected [x, y]");
            m.setTextureScale(property, {v[0], v[1]});
        } else if (key == "offset") {
            readFloats(kv.second, v, 2, 2, "textures." + property + ".offset: expected [x, y]");
            m.setTextureOffset(property, {v[0], v[1]});
        } else {
            fail(kv.first, "texture slot key '" + key + "': expected texture: NAME, scale: [x, y] or offset: [x, y]");
        }
    }
}

void readEntry(const YAML::Node& d, Material& m, const std::string& folder) {
    if (!d.IsMap()) fail(d, "a material entry { color: [r, g, b, a], texture: NAME, tiling: [x, y] }");
    for (auto kv : d) {
        const std::string key = keyText(kv.first);
        const YAML::Node& v = kv.second;
        // Alpha starts at 1, so `color: [0.2, 0.4, 0.6]` becomes 0.2, 0.4, 0.6, 1.
        float f[4] = {0, 0, 0, 1};
        if (key == "color") {
            readFloats(v, f, 3, 4, "color: expected [r, g, b] or [r, g, b, a], each 0..1");
            m.setColor({f[0], f[1], f[2], f[3]});
        } else if (key == "texture") {
            m.setTexture(Material::kMainTex, readTexture(v, "texture", folder));
        } else if (key == "tiling") {
            readFloats(v, f, 2, 2, "tiling: expected [x, y]");
            m.setTextureScale(Material::kMainTex, {f[0], f[1]});
        } else if (key == "transparent") {
            m.setTransparent(readBool(v, key));
        } else if (key == "unlit") {
            m.setUnlit(readBool(v, key));
        } else if (key == "textures") {
            if (!v.IsMap()) fail(v, "textures: expected a map of property name to texture slot");
            for (auto t : v) readSlot(t.second, m, keyText(t.first), folder);
        } else {
            // Marks the key rather than its value, so the position points at the misspelt word.
            fail(kv.first,
                 "unknown material key '" + key + "' (expected color, texture, tiling, transparent, unlit, textures)");
        }
    }
}

}  // namespace

bool isBuiltinTexture(std::string_view name) {
    return name == "checker" || name == "grid" || name == "stripes" || name == "paving" || name == "white";
}

std::string located(const YAML::Mark& mark, const std::string& message) {
    if (mark.is_null()) return message;
    return std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1) + ": " + message;
}

// Returns null and sets `error` on failure; on success `error` is left untouched, so callers
// should test the result. A half-filled material is dropped, never returned.
MaterialRef materialFromYaml(const std::string& path, const YAML::Node& d, std::string& error,
                             const std::string& textureFolder) {
    auto m = std::make_shared<Material>();
    m->path = path;
    // Must precede readEntry, which refuses anything that is not a map, null included.
    if (!d.IsDefined() || d.IsNull()) return m;  // an empty entry: plain white
    try {
        readEntry(d, *m, textureFolder);
    } catch (const EntryError& e) {
        error = located(e.mark, e.message);
        return nullptr;
    }
    return m;
}

MaterialRef materialFromText(std::string_view text, std::string& error) {
    YAML::Node root;
    try {
        root = YAML::Load(std::string(text));
    } catch (const YAML::Exception& e) {
        // Uses msg rather than what(), whose text already contains a position and would state it
        // twice.
        error = located(e.mark, e.msg);
        return nullptr;
    }
    // Empty text loads as a null node and so yields the default material, not an error.
    return materialFromYaml("materials/text", root, error);
}

}  // namespace host::content
