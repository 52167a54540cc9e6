// GlRenderer: shaders, mesh and texture uploads, and the opaque, transparent and dynamic passes.
//
// Index: shaders | textures | meshes | passes | read-back
#include "host/render/gl_renderer.h"

#include <stb_image.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "host/core/log.h"
#include "host/render/gl_api.h"
#include "host/render/light.h"
#include "host/render/mipmaps.h"

namespace host::render {

namespace {

// Shader bodies stay within GLSL ES 3.00; only the version line differs between desktop and phones.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform float uShadowNormalOffset;
uniform vec4 uUvTransform;
// The material's and the light's values, read here and handed on flat: llvmpipe pays for each uniform the
// fragment shader reads at every pixel, and a flat input costs it next to nothing.
uniform vec4 uColor;
uniform float uUnlit;
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
out vec4 vShadow;
flat out vec4 vMaterialColor;
flat out vec4 vEyeAndUnlit;
flat out vec3 vLightDir;
flat out vec3 vLightColor;
flat out vec3 vAmbientSky;
flat out vec3 vAmbientGround;
void main() {
    vMaterialColor = uColor;
    vEyeAndUnlit = vec4(uEye, uUnlit);
    vLightDir = uLightDir;
    vLightColor = uLightColor;
    vAmbientSky = uAmbientSky;
    vAmbientGround = uAmbientGround;
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // Scale divided out per axis: exact for the scaled boxes and capsules the game uses, and cheap.
    mat3 m3 = mat3(model);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = normalize(m3 * (aNormal / max(s2, vec3(1e-12))));
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // Looked up a little off the surface, along its normal, so a lit face does not shadow itself.
    vShadow = uShadowViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Compiled twice: with TEXTURED for materials that name a texture, and without, so plain colours skip the fetch.
const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
in vec4 vShadow;
flat in vec4 vMaterialColor;
flat in vec4 vEyeAndUnlit;
flat in vec3 vLightDir;
flat in vec3 vLightColor;
flat in vec3 vAmbientSky;
flat in vec3 vAmbientGround;
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
out vec4 fragColor;
// One texel of the 1024 x 1024 shadow map (kShadowMapSize): a constant folds into the taps' offsets, where a
// uniform costs llvmpipe a load per pixel.
const vec2 kShadowTexel = vec2(1.0 / 1024.0);
// How much of the sun reaches this point: four filtered taps of the shadow map, a soft edge of about two texels.
// Without shadows the map bound is the 1 x 1 lit one, so every tap inside it gives 1.
float sunlight() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    // Outside the map (past the shadows' reach) everything is lit.
    if (p.z > 1.0 || any(greaterThan(abs(p.xy - 0.5), vec2(0.5)))) return 1.0;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -1.5) * kShadowTexel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(1.5, -0.5) * kShadowTexel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 1.5) * kShadowTexel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-1.5, 0.5) * kShadowTexel, p.z));
    return lit * 0.25;
}
void main() {
#ifdef TEXTURED
    vec4 base = vMaterialColor * vColor * texture(uMainTex, vUv);
#else
    vec4 base = vMaterialColor * vColor;
#endif
    if (vEyeAndUnlit.w > 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(vEyeAndUnlit.xyz - vWorld);
    float facing = dot(n, -vLightDir);
    float sun = facing > -0.4 ? sunlight() : 0.0;
    // Wrapped diffuse: light reaches a little past the terminator, so shading stays soft.
    float wrap = 0.4;
    float diffuse = max(0.0, (facing + wrap) / (1.0 + wrap)) * sun;
    // A small highlight and a sky-coloured rim: the faces of a block read apart, round things read round.
    float highlight = pow(max(dot(n, normalize(toEye - vLightDir)), 0.0), 24.0) * 0.22 * sun * step(0.0, facing);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.25;
    vec3 ambient = mix(vAmbientGround, vAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + vLightColor * diffuse) + vLightColor * highlight + vAmbientSky * rim;
    fragColor = vec4(lit, base.a);
}
)";

// The shadow map's pass: depth only, from the light.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0); }
)";
// ES links a program only when it has both stages, so this empty body stands in for the fragment
// shader. Depth is written from gl_Position without any help from it.
const char* kDepthFragment = R"(
void main() {}
)";

// The sky: one triangle over the whole screen at the far plane, coloured by the direction it is seen in.
// Its uniforms reach the fragment shader flat, as the lit shader's do (llvmpipe pays per pixel for a uniform).
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec2 vNdc;
flat out mat4 vInverseViewProj;
flat out vec3 vEye;
flat out vec3 vHorizon;
flat out vec3 vZenith;
flat out vec3 vLightDir;
flat out vec3 vLightColor;
void main() {
    vInverseViewProj = uInverseViewProj;
    vEye = uEye;
    vHorizon = uHorizon;
    vZenith = uZenith;
    vLightDir = uLightDir;
    vLightColor = uLightColor;
    vNdc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";
// The pixel's direction comes from carrying its position at NDC depth 0 back to the world,
// dividing by w and subtracting the eye. The square root lifts the gradient quickly off the
// horizon: at up = 0.25 the colour is already halfway to the zenith. Below the horizon the
// darkening is complete from dir.y = -1/3 down.
const char* kSkyFragment = R"(
in vec2 vNdc;
flat in mat4 vInverseViewProj;
flat in vec3 vEye;
flat in vec3 vHorizon;
flat in vec3 vZenith;
flat in vec3 vLightDir;
flat in vec3 vLightColor;
out vec4 fragColor;
void main() {
    vec4 far = vInverseViewProj * vec4(vNdc, 0.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - vEye);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(vHorizon, vZenith, sqrt(up));
    sky = mix(sky, vHorizon * 0.8, clamp(-dir.y * 3.0, 0.0, 1.0));  // below the horizon: a little darker
    float glow = pow(max(dot(dir, -vLightDir), 0.0), 48.0) * 0.5;
    fragColor = vec4(sky + vLightColor * glow, 1.0);
}
)";

// Compiles one shader stage and returns its name, which the caller must delete. The version lines
// are joined on here because GLSL wants #version before everything else, so a body must not carry
// its own. It needs a current GL context, and throws with the driver's log when the source is
// refused.
GLuint compile(GLenum type, const char* body) {
    std::string src = std::string(shaderVersionLines()) + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        // The log is read first, since deleting the shader discards it.
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

// One mesh's vertex array and buffers on the GPU. The count is of indices, not vertices, as the
// indexed draw calls expect.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

/// A small integer hash spread over 0..1, for the procedural textures' grain.
float grain(int x, int y, int salt) {
    // Unsigned, so the products wrap as a hash should rather than overflow.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(salt) * 2147483647u;
    // The shifts fold the high bits into the low ones, which are the bits kept below. Without them
    // neighbouring texels would give visibly related values.
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits divided by 65535 make both ends reachable: 0 gives 0.0 and 0xFFFF gives exactly
    // 1.0.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

/// Every procedural texture's name.
bool isBuiltinTexture(const std::string& name) {
    // Keep this in step with the branches of builtinTexture: a name missing here is looked up as
    // an image file, and a name listed here without a branch there comes out plain white.
    return name == "white" || name == "checker" || name == "grid" || name == "stripes" || name == "paving";
}

// Procedural textures, so materials can tile something without shipping image files.
std::vector<unsigned char> builtinTexture(const std::string& name, int& w, int& h) {
    // Paving needs 256 texels for its four 64-texel stones across. Both sizes are powers of two,
    // so the patterns tile and each mip level halves evenly.
    w = h = name == "paving" ? 256 : 64;
    // Filling with 255 sets the alpha of each texel for good, since the loop writes only the three
    // colour bytes.
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = 255;
            if (name == "checker") {
                // The conditional binds loosest, so the parity of the two cell numbers picks the
                // shade. Texel (40, 10) is in cell (1, 0), parity 1, and gets 255; texel (40, 40)
                // is in cell (1, 1), parity 0, and gets 170.
                v = ((x / 32) ^ (y / 32)) & 1 ? 255 : 170;
            } else if (name == "grid") {
                // The border is three texels on each side, so two tiles side by side show a line
                // six texels wide.
                v = (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) ? 120 : 255;
            } else if (name == "stripes") {
                v = (y / 16) & 1 ? 255 : 190;
            } else if (name == "paving") {
                // Four by four flagstones, every other row shifted by half a stone: each its own shade, a fine
                // grain, thin dark joints with a soft edge.
                const int stone = 64, row = y / stone, sx = x + (row & 1) * stone / 2;
                // The remainder makes the shifted rows close up across the tile's edge. In row 1,
                // x = 255 gives sx = 287, column 4 % 4 = 0 and fx = 31, while x = 0 gives sx = 32,
                // column 0 and fx = 32. Both halves are therefore one stone with one shade.
                const int col = (sx / stone) % (w / stone), fx = sx % stone, fy = y % stone;
                // Distance in texels to the nearest side of the stone, 0 on its outermost ring.
                // Two stones that meet each have such a ring, so a joint's dark core is two texels
                // wide.
                const int edge = std::min({fx, fy, stone - 1 - fx, stone - 1 - fy});
                // The shade runs from about 0.835 to 1.025 before the joints darken it: one value
                // per stone, then grain per texel and per 4 x 4 block.
                float shade = 0.88f + 0.1f * grain(col, row, 1) + 0.05f * (grain(x, y, 2) - 0.5f) +
                              0.04f * (grain(x / 4, y / 4, 3) - 0.5f);
                // The outermost ring is multiplied by 0.62 and the next three by 0.88, 0.92 and
                // 0.96, which brings the joint smoothly up to the stone's own shade at edge 4.
                if (edge < 1)
                    shade *= 0.62f;
                else if (edge < 4)
                    shade *= 0.84f + 0.04f * static_cast<float>(edge);
                // The clamp must come before the cast: a shade of 1.02 would give 260, and
                // converting a float that does not fit the integer type is undefined.
                v = static_cast<unsigned char>(std::clamp(shade, 0.0f, 1.0f) * 255.0f);
            }
            unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = p[1] = p[2] = v;
        }
    return px;
}

/// One linked program and where its uniforms are.
struct Program {
    GLuint id = 0;
    // A uniform the program lacks keeps the location -1, and GL ignores writes to that location.
    // This is what lets one struct serve all four programs and lets setFrameUniforms treat the
    // textured and plain ones alike.
    GLint uViewProj = -1, uUvTransform = -1, uColor = -1, uMainTex = -1, uLightDir = -1, uLightColor = -1,
          uAmbientSky = -1, uAmbientGround = -1, uUnlit = -1, uShadowViewProj = -1, uShadowNormalOffset = -1,
          uShadowMap = -1, uEye = -1, uInverseViewProj = -1, uHorizon = -1, uZenith = -1;
};

// Compiles both stages, links them and looks up every uniform the struct knows. The returned id
// belongs to the caller. Throws when a stage does not compile or the two do not fit together, for
// instance when an input of the fragment shader has no matching output in the vertex shader.
Program link(const char* fragmentBody, const char* vertexBody = kVertex) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexBody);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // A shader attached to a program is only marked for deletion here. It goes away with the
    // program, so nobody has to keep the two names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        glDeleteProgram(p.id);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.uViewProj = loc("uViewProj");
    p.uUvTransform = loc("uUvTransform");
    p.uColor = loc("uColor");
    p.uMainTex = loc("uMainTex");
    p.uLightDir = loc("uLightDir");
    p.uLightColor = loc("uLightColor");
    p.uAmbientSky = loc("uAmbientSky");
    p.uAmbientGround = loc("uAmbientGround");
    p.uUnlit = loc("uUnlit");
    p.uShadowViewProj = loc("uShadowViewProj");
    p.uShadowNormalOffset = loc("uShadowNormalOffset");
    p.uShadowMap = loc("uShadowMap");
    p.uEye = loc("uEye");
    p.uInverseViewProj = loc("uInverseViewProj");
    p.uHorizon = loc("uHorizon");
    p.uZenith = loc("uZenith");
    return p;
}

/// Frames whose instance and line data may still be read by the GPU while the next one is written: each frame
/// writes its own buffer of the ring, so no upload waits for the GPU and none reallocates once grown.
constexpr int kRing = 3;

/// Texels along each side of the shadow map (the fragment shader's kShadowTexel is one of them).
constexpr int kShadowMapSize = 1024;

/// What a frame's lit materials share: the camera, the light and its shadow map.
struct FrameLighting {
    glm::mat4 viewProj{1};
    Vec3 eye{0};
    Vec3 direction{0, -1, 0};
    // Without an active light in the scene these defaults are what the frame is lit with, as
    // prepare() replaces them only from a Light.
    Color light{1, 1, 1, 1}, sky{0.4f, 0.42f, 0.48f, 1}, ground{0.2f, 0.2f, 0.2f, 1};
    bool shadows = false;
    glm::mat4 shadowViewProj{1};
    /// World units one shadow texel spans.
    float shadowTexelWorld = 0;
};

/// A GL buffer written once per frame, grown (never shrunk) to the largest frame's data.
struct StreamBuffer {
    GLuint id = 0;
    GLsizeiptr capacity = 0;
    /// Binds it to target with room for bytes.
    void reserve(GLenum target, GLsizeiptr bytes) {
        glBindBuffer(target, id);
        // A frame that fits reuses the storage as it is, so the steady case makes no allocation.
        if (bytes <= capacity) return;
        // Growing at least to double keeps reallocations rare as a scene grows: with 640 bytes
        // held and 704 wanted, the buffer becomes 1280.
        capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
        // New storage starts with undefined contents and drops the old ones. Reserve the whole
        // frame's size before the first write, never between two writes.
        glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    }
};

}  // namespace

// The renderer's GL objects and the state carried from prepare() to draw(). Per frame,
// uploadFrame() fills the ring and batchOffsets, then the passes read them in the same batch
// order. Meshes and textures are uploaded when first drawn and kept until the renderer is
// destroyed.
struct GlRenderer::Impl {
    std::string textureRoot;
    Program textured, plain, depth, sky;
    GLuint skyVao = 0;
    /// The shadow map (a depth texture and its framebuffer, made on the first frame that casts shadows) and a
    /// 1 x 1 one that is lit everywhere, bound when there is none.
    GLuint shadowFbo = 0, shadowDepth = 0, noShadow = 0;
    // The program bindMaterial() takes to be in use, so it can skip needless switches. Code that
    // calls glUseProgram elsewhere must set this to match or to null; otherwise the next material
    // writes its uniforms into the wrong program.
    const Program* current = nullptr;
    StreamBuffer instances[kRing], lines[kRing];
    // The slot this frame writes and draws from, the same one for instances and lines. Only
    // uploadFrame() moves it.
    int ring = 0;
    GLuint linesVao = 0;
    // Keyed by mesh id and filled once per id, so geometry changed under an unchanged id does not
    // reach the GPU.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    std::unordered_set<std::string> reportedTextures;
    // Kept as a member so its buffers are reused from frame to frame. Its batches point at meshes
    // and materials they do not own, which must therefore stay alive from prepare() until draw()
    // has finished.
    DrawList list;
    /// Where each batch's models start in this frame's instance buffer (opaque, then transparent), in bytes.
    std::vector<GLintptr> batchOffsets;
    /// What prepare() gathered for draw(), besides the list.
    struct Prepared {
        int width = 0, height = 0;
        Color background{0, 0, 0, 1};
        Color sky{0, 0, 0, 0};  ///< the camera's zenith colour; alpha 0: no sky gradient
        bool drawn = false;     ///< a camera and a drawable size: more than the clear
        FrameLighting lighting;
    } prepared;
    FrameKey key;  // render()'s, which nobody compares

    // Describes a Vertex to the bound vertex array. Each pointer call also records the buffer
    // bound to GL_ARRAY_BUFFER at that moment, so both the array and the vertex buffer must be
    // bound beforehand. The locations match those in the vertex shaders.
    void setupVertexAttribs() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
    }

    // Returns the mesh's GPU copy, making it on first use. A first use leaves no vertex array
    // bound, so callers bind the result's own array afterwards.
    GpuMesh& upload(const Mesh& m) {
        auto it = meshes.find(m.id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        setupVertexAttribs();
        // Locations 4 to 7 hold the model matrix's four columns, and divisor 1 advances them per
        // instance instead of per vertex. Their pointers are left to pointInstances(), because the
        // buffer and the offset differ from draw to draw.
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
        glGenBuffers(1, &g.ebo);
        // The element buffer binding is stored in the vertex array, so this has to happen while
        // g.vao is bound. Drawing then needs only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(m.indices.size());
        // Unbinding keeps a later element buffer binding from landing in this mesh's array.
        glBindVertexArray(0);
        // The reference stays good while other meshes are added, since an unordered_map does not
        // move its elements when it grows.
        return meshes.emplace(m.id(), g).first->second;
    }

    GLuint texture(const std::string& name) {
        static const std::string kWhite = "white";
        // An empty name and "white" share one cache entry.
        const std::string& key = name.empty() ? kWhite : name;
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        if (isBuiltinTexture(key)) {
            px = builtinTexture(key, w, h);
        } else {
            int n = 0;
            std::string file = textureRoot.empty() ? key : textureRoot + "/" + key;
            // The 4 asks for RGBA whatever the file holds, so the byte count and the upload format
            // below fit each image. The file's own channel count lands in n and is not used.
            if (unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4)) {
                px.assign(data, data + static_cast<std::size_t>(w) * h * 4);
                stbi_image_free(data);
            } else {
                if (reportedTextures.insert(key).second)
                    logError("texture '" + key + "': cannot read " + file + " (" + stbi_failure_reason() +
                             "); drawing white");
                px = builtinTexture("white", w, h);
            }
        }
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The levels are made here: glGenerateMipmap costs llvmpipe a shader compile on the first frame.
        for (int level = 1; w > 1 || h > 1; ++level) {
            // The old size must go into the halving, so w and h change only afterwards. Each side
            // halves rounding down but stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
            // The chain has to reach 1 x 1, because the mipmap filter set below needs a complete
            // texture.
            px = halveRgba8(px, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures.emplace(key, t);
        return t;
    }

    /// The frame's shared uniforms, on both programs.
    void setFrameUniforms(const FrameLighting& f) {
        // Without shadows the shader still computes a lookup position. Any matrix will do then,
        // since the map bound is lit everywhere, and the identity keeps the position finite.
        const glm::mat4 none(1);
        for (const Program* p : {&textured, &plain}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, &f.viewProj[0][0]);
            glUniformMatrix4fv(p->uShadowViewProj, 1, GL_FALSE, f.shadows ? &f.shadowViewProj[0][0] : &none[0][0]);
            // One and a half texels in world units: with texels of 0.05 the lookup moves 0.075
            // along the normal. Without shadows the texel size is 0 and so is the offset.
            glUniform1f(p->uShadowNormalOffset, f.shadowTexelWorld * 1.5f);
            // Samplers take texture unit numbers, not texture names: materials use unit 0 and the
            // shadow map keeps unit 1 for the whole frame.
            glUniform1i(p->uMainTex, 0);
            glUniform1i(p->uShadowMap, 1);
            glUniform3f(p->uEye, f.eye.x, f.eye.y, f.eye.z);
            glUniform3f(p->uLightDir, f.direction.x, f.direction.y, f.direction.z);
            glUniform3f(p->uLightColor, f.light.r, f.light.g, f.light.b);
            glUniform3f(p->uAmbientSky, f.sky.r, f.sky.g, f.sky.b);
            glUniform3f(p->uAmbientGround, f.ground.r, f.ground.g, f.ground.b);
        }
        glActiveTexture(GL_TEXTURE1);
        // Unit 1 is made active first because noShadowTexture() may create its texture here, which
        // binds it to the active unit.
        glBindTexture(GL_TEXTURE_2D, f.shadows ? shadowDepth : noShadowTexture());
        // Back to unit 0, where texture() does its uploads. On unit 1 they would replace the
        // shadow map.
        glActiveTexture(GL_TEXTURE0);
        // The loop above ends with the plain program in use, so its order and this line belong
        // together.
        current = &plain;
    }

    /// A depth texture that compares as lit, with the sampling a shadow lookup needs.
    static GLuint depthTexture(int size, const void* pixels) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     pixels);
        // Linear filtering together with the comparison mode below blends the results of the
        // comparisons, not the depths, which gives each of the shader's taps a soft edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The shader reads this through a sampler2DShadow, whose result is defined only with
        // comparison turned on. A point is lit when its depth is at most the stored one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        return t;
    }
    GLuint noShadowTexture() {
        if (!noShadow) {
            // All bits set is depth 1.0 for an unsigned integer upload, and every reference up to
            // 1.0 passes the comparison against it.
            const GLuint farthest = 0xFFFFFFFFu;
            noShadow = depthTexture(1, &farthest);
        }
        return noShadow;
    }

    /// Draws every opaque batch's depth as the light sees it into the shadow map.
    void drawShadowMap(const glm::mat4& lightViewProj, FrameStats& stats) {
        // The frame may be going to a framebuffer other than the window's, so the bound one is
        // remembered and put back at the end.
        GLint screen = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
        if (!shadowFbo) {
            shadowDepth = depthTexture(kShadowMapSize, nullptr);
            glGenFramebuffers(1, &shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
            // With no colour attachment, drawing and reading colour must both be switched off, or
            // desktop GL may call the framebuffer incomplete.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        // The map is not sampled while it is drawn: a texture bound for both makes the driver flush per draw.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, noShadowTexture());
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        // glClear obeys the depth mask, so depth writes must be on before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces: thin planes and mirrored models cast alike; the offset keeps surfaces off their own shadow.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, by a share of the surface's slope plus a
        // constant. Surfaces steep to the light need more, because depth changes more within one
        // of their texels.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth.uViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        // Counts along list.opaque, whose batches come first in batchOffsets. The loop must visit
        // every one of them in order.
        std::size_t next = 0;
        for (const Batch& b : list.opaque) {
            GpuMesh& g = upload(*b.mesh);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instances[ring].id);
            pointInstances(batchOffsets[next++]);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.models.size()));
            ++stats.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        // The depth program was in use, so bindMaterial() must not rely on what it knew before.
        current = nullptr;
    }

    /// The sky gradient wherever nothing opaque was drawn (depth still at the far plane).
    void drawSky(Color horizon, Color zenith, const FrameLighting& f, FrameStats& stats) {
        // The sky's corners come from gl_VertexID, so this array has no attributes. It exists
        // because a core profile draws nothing without a bound vertex array.
        if (!skyVao) glGenVertexArrays(1, &skyVao);
        glBindVertexArray(skyVao);
        glUseProgram(sky.id);
        current = nullptr;
        const glm::mat4 inverse = glm::inverse(f.viewProj);
        glUniformMatrix4fv(sky.uInverseViewProj, 1, GL_FALSE, &inverse[0][0]);
        glUniform3f(sky.uEye, f.eye.x, f.eye.y, f.eye.z);
        const Color h = horizon, z = zenith;
        glUniform3f(sky.uHorizon, h.r, h.g, h.b);
        glUniform3f(sky.uZenith, z.r, z.g, z.b);
        glUniform3f(sky.uLightDir, f.direction.x, f.direction.y, f.direction.z);
        glUniform3f(sky.uLightColor, f.light.r, f.light.g, f.light.b);
        // The last batch may have left either winding as the front one, and this triangle's
        // winding is fixed, so culling could drop it. The caller turns culling on again.
        glDisable(GL_CULL_FACE);
        // The triangle lies exactly at the far plane and passes GL_LEQUAL only where the cleared
        // depth of 1.0 remains. Depth needs no update from it.
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++stats.drawCalls;
    }

    // Selects the program by whether the material names a texture, then sets the material's own
    // uniforms. These are written on every call because uniforms belong to a program and still
    // hold the previous material's values. Call setFrameUniforms() first in the frame, as it sets
    // everything else.
    void bindMaterial(const Material& m, bool forceUnlit = false) {
        const std::string& tex = m.texture(Material::kMainTex);
        const Program& p = tex.empty() ? plain : textured;
        if (current != &p) glUseProgram(p.id);
        current = &p;
        Color c = m.color();
        glUniform4f(p.uColor, c.r, c.g, c.b, c.a);
        glUniform1f(p.uUnlit, forceUnlit || m.unlit() ? 1.f : 0.f);
        // The plain program samples no texture, so the UV transform and the binding would have no
        // effect on it.
        if (tex.empty()) return;
        Vec2 s = m.textureScale(Material::kMainTex), o = m.textureOffset(Material::kMainTex);
        glUniform4f(p.uUvTransform, s.x, s.y, o.x, o.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture(tex));
    }

    /// Points the bound VAO's instance attributes at the models starting at offset in the instance buffer.
    static void pointInstances(GLintptr offset) {
        // A matrix attribute is passed as four vec4 columns 16 bytes apart, with a stride of 64 to
        // the next model. A batch at offset 256 reads its first model's columns from 256, 272, 288
        // and 304. The instance buffer must be bound to GL_ARRAY_BUFFER, because these calls
        // record it.
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(offset + static_cast<GLintptr>(sizeof(glm::vec4) * i)));
    }

    /// Writes this frame's models (an identity first, for lines and particles) and line vertices into the ring.
    void uploadFrame() {
        // Runs once per frame before any pass: 0, 1, 2, then 0 again, so a slot is rewritten only
        // on the third frame after its last use.
        ring = (ring + 1) % kRing;
        std::size_t models = 1;
        for (const auto* v : {&list.opaque, &list.transparent})
            for (const Batch& b : *v) models += b.models.size();
        instances[ring].reserve(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models * sizeof(glm::mat4)));
        const glm::mat4 identity(1);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof identity, &identity);
        batchOffsets.clear();
        // The first batch starts after the identity, at byte 64. If the first two batches hold 3
        // and 2 models, they start at 64 and 64 + 3 * 64 = 256, and the data ends at 384.
        auto offset = static_cast<GLintptr>(sizeof identity);
        for (const auto* v : {&list.opaque, &list.transparent})
            for (const Batch& b : *v) {
                auto bytes = static_cast<GLsizeiptr>(b.models.size() * sizeof(glm::mat4));
                glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, b.models.data());
                batchOffsets.push_back(offset);
                offset += bytes;
            }
        if (list.dynamic.empty()) return;
        std::size_t vertices = 0;
        for (const DynamicDraw& d : list.dynamic) vertices += d.vertices.size();
        // The draws are packed end to end without gaps. drawDynamic() relies on this when it finds
        // each one's first vertex by adding up the counts.
        lines[ring].reserve(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(Vertex)));
        GLintptr at = 0;
        for (const DynamicDraw& d : list.dynamic) {
            auto bytes = static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex));
            glBufferSubData(GL_ARRAY_BUFFER, at, bytes, d.vertices.data());
            at += bytes;
        }
    }

    // Draws one batch with a single instanced call. The offset must be the batch's own entry in
    // batchOffsets, written by this frame's uploadFrame().
    void drawBatch(const Batch& b, GLintptr offset, const glm::mat4& vp, FrameStats& stats) {
        GpuMesh& g = upload(*b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances[ring].id);
        pointInstances(offset);
        bindMaterial(*b.material);
        // Set for each batch because a mirrored model turns the winding round, and a wrong choice
        // would cull the outside of the mesh and show its inside.
        glFrontFace(frontFaceClockwise(vp, b.mirrored) ? GL_CW : GL_CCW);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.models.size()));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.models.size());
    }

    /// Lines and particles: camera-facing strips from the ring's line buffer, unlit, seen from either side.
    void drawDynamic(FrameStats& stats) {
        if (list.dynamic.empty()) return;
        if (!linesVao) {
            glGenVertexArrays(1, &linesVao);
            glBindVertexArray(linesVao);
            // Only the enabling and the divisors can be set once. The pointers follow further down
            // on each frame.
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribDivisor(4 + i, 1);
            }
        }
        glBindVertexArray(linesVao);
        glBindBuffer(GL_ARRAY_BUFFER, lines[ring].id);
        // Repeated each frame because the array still points at the buffers of the slot it was
        // last used with.
        setupVertexAttribs();
        glBindBuffer(GL_ARRAY_BUFFER, instances[ring].id);
        // Offset 0 holds the identity matrix, which leaves the vertices where they are: they are
        // already in world space.
        pointInstances(0);
        glDisable(GL_CULL_FACE);
        // Counted in vertices, not bytes: draws of 6 and 12 vertices start at 0 and 6.
        GLint first = 0;
        for (const DynamicDraw& d : list.dynamic) {
            bindMaterial(*d.material, true);
            glDrawArraysInstanced(GL_TRIANGLES, first, static_cast<GLsizei>(d.vertices.size()), 1);
            first += static_cast<GLint>(d.vertices.size());
            ++stats.drawCalls;
            ++stats.instances;
        }
    }
};

// Links the four programs and creates the ring's buffer names, so a GL context must be current.
// Textures, meshes and the shadow map wait for their first use.
GlRenderer::GlRenderer(std::string textureRoot) : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.textureRoot = std::move(textureRoot);
    try {
        // The define goes in front of the body, and compile() then puts the version lines in front
        // of both, which keeps #version first.
        g.textured = link((std::string("#define TEXTURED 1\n") + kFragment).c_str());
        g.plain = link(kFragment);
        g.depth = link(kDepthFragment, kDepthVertex);
        g.sky = link(kSkyFragment, kSkyVertex);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the programs
        // linked so far are deleted here. Those not reached still have id 0.
        for (GLuint id : {g.textured.id, g.plain.id, g.depth.id, g.sky.id})
            if (id) glDeleteProgram(id);
        throw;
    }
    for (int i = 0; i < kRing; ++i) {
        glGenBuffers(1, &g.instances[i].id);
        glGenBuffers(1, &g.lines[i].id);
    }
}

// Deletes the GL objects, which needs the context they were made in to be current.
GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    for (auto& [id, m] : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    if (g.linesVao) glDeleteVertexArrays(1, &g.linesVao);
    for (auto& [name, t] : g.textures) glDeleteTextures(1, &t);
    for (int i = 0; i < kRing; ++i) {
        glDeleteBuffers(1, &g.instances[i].id);
        glDeleteBuffers(1, &g.lines[i].id);
    }
    if (g.skyVao) glDeleteVertexArrays(1, &g.skyVao);
    if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
    for (GLuint t : {g.shadowDepth, g.noShadow})
        if (t) glDeleteTextures(1, &t);
    for (GLuint id : {g.textured.id, g.plain.id, g.depth.id, g.sky.id}) glDeleteProgram(id);
}

// Works out the frame without drawing it and appends to key what decides its pixels, so a caller
// can compare frames before calling draw(). Anything new that affects the picture must go into key
// as well, or a changed frame would look unchanged. The key is not cleared here.
void GlRenderer::prepare(Scene& scene, int width, int height, FrameKey& key) {
    Impl& g = *impl_;
    Impl::Prepared& p = g.prepared;
    // Starting from defaults keeps the last frame's light, shadows and sky from leaking into this
    // one.
    p = {};
    p.width = width;
    p.height = height;
    const Camera* camera = findCamera(scene);
    p.background = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    p.drawn = camera && width > 0 && height > 0;
    key.add(width).add(height).add(p.background).add(p.drawn);
    // The list still holds an earlier frame's batches in this case. draw() stops at the same flag
    // before it reads them.
    if (!p.drawn) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    buildDrawList(scene, *camera, aspect, g.list);

    FrameLighting& f = p.lighting;
    f.viewProj = camera->projectionMatrix(aspect) * camera->viewMatrix();
    f.eye = camera->entity().position();
    // The direction the light travels when the scene has no active light: mostly downwards, at a
    // slant.
    Vec3 dir{0.3f, -0.8f, 0.5f};
    const Light* sun = nullptr;
    for (Component* c : scene.components())
        if (auto* l = dynamic_cast<Light*>(c); l && l->entity().activeInHierarchy()) {
            sun = l;
            dir = l->direction();
            f.light = l->color * l->intensity;
            f.sky = l->ambientSky;
            f.ground = l->ambientGround;
            // Only the first active light in component order counts; further ones are ignored.
            break;
        }
    f.direction = glm::normalize(dir);
    // The matrix is fitted only when the light wants shadows. A false result means no caster is
    // near the view, and the frame then skips the shadow pass entirely.
    if (sun && sun->shadows &&
        shadowViewProj(g.list, *camera, aspect, f.direction, sun->shadowDistance, kShadowMapSize, f.shadowViewProj)) {
        f.shadows = true;
        // The matrix's first row tells how much clip-space x changes per world unit, and the map
        // spans 2 in clip space. A map covering 50 units has a row of length 0.04, so a texel
        // spans 2 / (0.04 * 1024), about 0.049 units.
        f.shadowTexelWorld =
            2.0f / (glm::length(glm::vec3(f.shadowViewProj[0][0], f.shadowViewProj[1][0], f.shadowViewProj[2][0])) *
                    kShadowMapSize);
    }
    p.sky = camera->skyColor;
    key.add(f.viewProj).add(f.eye).add(f.direction).add(f.light).add(f.sky).add(f.ground).add(f.shadows);
    // Added only when used, so a value that cannot affect the picture does not make two frames
    // differ. The flag added just before tells the two layouts apart.
    if (f.shadows) key.add(f.shadowViewProj).add(f.shadowTexelWorld);
    key.add(p.sky.a > 0);
    if (p.sky.a > 0) key.add(p.sky);
    addToKey(g.list, key);
}

// Draws what the last prepare() gathered, into the framebuffer bound at the call. The order
// matters: uploads, shadow map, shared uniforms, opaque, sky, transparent, then lines and
// particles.
void GlRenderer::draw() {
    Impl& g = *impl_;
    const Impl::Prepared& p = g.prepared;
    stats_ = {};
    glViewport(0, 0, p.width, p.height);
    glClearColor(p.background.r, p.background.g, p.background.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!p.drawn) return;
    const FrameLighting& f = p.lighting;
    // Before the shadow pass, which already reads the instance buffer and batchOffsets.
    g.uploadFrame();
    if (f.shadows) {
        g.drawShadowMap(f.shadowViewProj, stats_);
        // The shadow pass leaves the viewport at the map's size.
        glViewport(0, 0, p.width, p.height);
    }
    // After the shadow pass, because that pass creates the map on its first run and leaves the lit
    // placeholder on unit 1, which is exchanged for the map here.
    g.setFrameUniforms(f);
    const glm::mat4& vp = f.viewProj;

    // Back faces are culled; the camera's view mirrors the world (+x stays on the right), so which winding is
    // in front is worked out per batch from the view and the batch's own mirroring.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Runs on through both loops, as batchOffsets lists the opaque batches and then the
    // transparent ones.
    std::size_t next = 0;
    for (const Batch& b : g.list.opaque) g.drawBatch(b, g.batchOffsets[next++], vp, stats_);
    // The sky comes after the opaque batches, so covered pixels are rejected by depth, and before
    // the transparent ones, which must blend over it.
    if (p.sky.a > 0) {
        g.drawSky(p.background, p.sky, f, stats_);
        glEnable(GL_CULL_FACE);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but do not hide each other, so their
    // back-to-front order alone decides how they mix.
    glDepthMask(GL_FALSE);
    for (const Batch& b : g.list.transparent) g.drawBatch(b, g.batchOffsets[next++], vp, stats_);
    g.drawDynamic(stats_);
    // From here on the state is put back to GL's defaults, so other drawing in the same context
    // does not inherit it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

// One frame in a single step. Clearing the key first stops it from growing from call to call.
void GlRenderer::render(Scene& scene, int width, int height) {
    impl_->key.clear();
    prepare(scene, width, height, impl_->key);
    draw();
}

// ---- read-back

std::vector<unsigned char> readBackPixels(int width, int height) {
    // A negative size counts as 0. Cast directly to size_t it would become an enormous allocation.
    const std::size_t row = static_cast<std::size_t>(std::max(width, 0)) * 4;
    std::vector<unsigned char> px(row * static_cast<std::size_t>(std::max(height, 0)));
    // Also keeps the row copies below from indexing into an empty vector.
    if (px.empty()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK names the window's back buffer, so the window's framebuffer must be bound, and the
    // call belongs before the buffers are swapped: afterwards the back buffer's contents are
    // undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows go bottom-up; images top-down. Alpha is forced opaque so viewers show what the window showed.
    std::vector<unsigned char> flipped(px.size());
    // With a height of 3, output row 0 is taken from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&px[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &flipped[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace host::render
