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
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // Scale divided out per axis: exact for the scaled boxes and capsules the game uses, and cheap.
    mat3 m3 = mat3(model);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = normalize(m3 * (aNormal / max(s2, vec3(1e-12))));
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProj * model * vec4(aPos, 1.0);
}
)";

// Compiled twice: with TEXTURED for materials that name a texture, and without, so plain colours skip the fetch.
const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uUnlit;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = uColor * vColor * texture(uMainTex, vUv);
#else
    vec4 base = uColor * vColor;
#endif
    vec3 n = normalize(vNormal);
    // Wrapped diffuse: light reaches a little past the terminator, so shading stays soft.
    float wrap = 0.4;
    float diffuse = max(0.0, (dot(n, -uLightDir) + wrap) / (1.0 + wrap));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse);
    fragColor = vec4(mix(lit, base.rgb, uUnlit), base.a);
}
)";

// Returns a compiled shader or throws with the driver's log, after deleting the failed shader. The
// version line is put first because GLSL allows no other code ahead of it.
GLuint compile(GLenum type, const char* body) {
    std::string src = std::string(shaderVersionLines()) + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    // The null length array tells GL that the text ends at its terminator. GL copies the source
    // here, so src may go out of scope afterwards.
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

// Procedural textures, so materials can tile something without shipping image files.
std::vector<unsigned char> builtinTexture(const std::string& name, int& w, int& h) {
    // The image is 64 by 64 RGBA, filled with 255 so that alpha is opaque without being written
    // again. A name that matches none of the patterns below stays white.
    w = h = 64;
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = 255;
            // Squares of 32 texels: at (0, 0) the exclusive or is 0, giving 170; at (40, 0) it is
            // 1, giving 255; at (40, 40) it is 0 again.
            if (name == "checker")
                v = ((x / 32) ^ (y / 32)) & 1 ? 255 : 170;
            else if (name == "grid")
                v = (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) ? 120 : 255;
            else if (name == "stripes")
                v = (y / 16) & 1 ? 255 : 190;
            unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = p[1] = p[2] = v;
        }
    return px;
}

/// One linked program and where its uniforms are.
struct Program {
    GLuint id = 0;
    // GL ignores writes to location -1, which is also what it reports for a uniform the linked
    // program does not use. The plain program can therefore be given uMainTex without a special
    // case.
    GLint uViewProj = -1, uUvTransform = -1, uColor = -1, uMainTex = -1, uLightDir = -1, uLightColor = -1,
          uAmbientSky = -1, uAmbientGround = -1, uUnlit = -1;
};

// Both programs share kVertex and differ only in the fragment body. Returns a usable program or
// throws; a failed link deletes the program first.
Program link(const char* fragmentBody) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // A linked program no longer needs its shader objects. GL only marks them while they are
    // attached and frees them together with the program.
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
    return p;
}

/// Frames whose instance and line data may still be read by the GPU while the next one is written: each frame
/// writes its own buffer of the ring, so no upload waits for the GPU and none reallocates once grown.
constexpr int kRing = 3;

/// A GL buffer written once per frame, grown (never shrunk) to the largest frame's data.
struct StreamBuffer {
    GLuint id = 0;
    GLsizeiptr capacity = 0;
    /// Binds it to target with room for bytes.
    void reserve(GLenum target, GLsizeiptr bytes) {
        // The buffer stays bound on return, and the glBufferSubData calls in uploadFrame rely on
        // that.
        glBindBuffer(target, id);
        if (bytes <= capacity) return;
        // At least doubling keeps reallocations rare: with a capacity of 1000, a request for 1200
        // gives 2000 and one for 5000 gives 5000.
        capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
        // New storage replaces the old and its contents, so room for the whole frame must be
        // reserved before the first write.
        glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    }
};

}  // namespace

// Holds the GL objects and the frame being drawn. Each frame, setFrameUniforms must run before any
// bindMaterial because it sets current, and uploadFrame before any draw because it picks the ring
// buffer and fills batchOffsets.
struct GlRenderer::Impl {
    std::string textureRoot;
    Program textured, plain;
    // Must match the program GL really has in use, since bindMaterial skips glUseProgram when the
    // two agree.
    const Program* current = nullptr;
    StreamBuffer instances[kRing], lines[kRing];
    int ring = 0;
    GLuint linesVao = 0;
    // Keyed by mesh id: the first draw uploads and later draws reuse the result for as long as the
    // id stays the same. Entries are released only in the destructor.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    std::unordered_set<std::string> reportedTextures;
    DrawList list;
    /// Where each batch's models start in this frame's instance buffer (opaque, then transparent), in bytes.
    std::vector<GLintptr> batchOffsets;

    // Needs the target vertex array and vertex buffer bound, as each pointer call records the
    // current GL_ARRAY_BUFFER. Locations 0 to 3 match the inputs of kVertex.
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
        // A mat4 fills four vec4 locations, 4 to 7, and divisor 1 advances them once per instance
        // instead of once per vertex. Their pointers are left to pointInstances, because the
        // offset differs from batch to batch.
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
        glGenBuffers(1, &g.ebo);
        // The vertex array remembers its element buffer, so this binding must happen while g.vao
        // is bound; drawBatch then needs to bind only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(m.indices.size());
        glBindVertexArray(0);
        // References into an unordered_map survive rehashing, so the returned entry stays valid
        // when later meshes are added.
        return meshes.emplace(m.id(), g).first->second;
    }

    // Returns the cached texture for a name, or builds it from a procedural pattern or an image
    // file. An empty name shares the entry of "white".
    GLuint texture(const std::string& name) {
        static const std::string kWhite = "white";
        const std::string& key = name.empty() ? kWhite : name;
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        if (key == "white" || key == "checker" || key == "grid" || key == "stripes") {
            px = builtinTexture(key, w, h);
        } else {
            int n = 0;
            std::string file = textureRoot.empty() ? key : textureRoot + "/" + key;
            // The last argument makes stb_image deliver four channels whatever the file holds,
            // which matches the GL_RGBA upload; n only receives the file's own count.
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
        // The minifying filter reads mipmaps; without them the texture would be incomplete and
        // would not sample its image.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeating lets a texture scale above 1 tile the image across the surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures.emplace(key, t);
        return t;
    }

    /// The frame's shared uniforms, on both programs.
    void setFrameUniforms(const glm::mat4& vp, Vec3 dir, Color light, Color sky, Color ground) {
        // Uniform values belong to a program, not to the context, so both get them here and
        // bindMaterial can switch programs without setting them again.
        for (const Program* p : {&textured, &plain}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, &vp[0][0]);
            glUniform1i(p->uMainTex, 0);
            glUniform3f(p->uLightDir, dir.x, dir.y, dir.z);
            glUniform3f(p->uLightColor, light.r, light.g, light.b);
            glUniform3f(p->uAmbientSky, sky.r, sky.g, sky.b);
            glUniform3f(p->uAmbientGround, ground.r, ground.g, ground.b);
        }
        // The loop ends on plain, so that is the program now in use. Changing the loop's order
        // means changing this line too.
        current = &plain;
    }

    // Draws with a texture name use the textured program, all others the plain one. forceUnlit
    // overrides the material, as drawDynamic needs for lines and particles.
    void bindMaterial(const Material& m, bool forceUnlit = false) {
        const std::string& tex = m.texture(Material::kMainTex);
        const Program& p = tex.empty() ? plain : textured;
        if (current != &p) glUseProgram(p.id);
        current = &p;
        Color c = m.color();
        glUniform4f(p.uColor, c.r, c.g, c.b, c.a);
        glUniform1f(p.uUnlit, forceUnlit || m.unlit() ? 1.f : 0.f);
        // The plain program samples nothing, so its UV transform may keep any value.
        if (tex.empty()) return;
        Vec2 s = m.textureScale(Material::kMainTex), o = m.textureOffset(Material::kMainTex);
        glUniform4f(p.uUvTransform, s.x, s.y, o.x, o.y);
        // The unit is chosen first because texture() may itself create and bind a texture on the
        // active unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture(tex));
    }

    /// Points the bound VAO's instance attributes at the models starting at offset in the instance buffer.
    static void pointInstances(GLintptr offset) {
        // Each column lies 16 bytes after the one before: for a batch at offset 64, column 2
        // starts at 96. The offsets refer to the buffer bound to GL_ARRAY_BUFFER at this moment.
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(offset + static_cast<GLintptr>(sizeof(glm::vec4) * i)));
    }

    /// Writes this frame's models (an identity first, for lines and particles) and line vertices into the ring.
    void uploadFrame() {
        ring = (ring + 1) % kRing;
        // Counting starts at 1 for the identity matrix. Batches of 3 and 2 models need 6 matrices,
        // or 384 bytes, and start at offsets 64 and 256.
        std::size_t models = 1;
        for (const auto* v : {&list.opaque, &list.transparent})
            for (const Batch& b : *v) models += b.models.size();
        instances[ring].reserve(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models * sizeof(glm::mat4)));
        const glm::mat4 identity(1);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof identity, &identity);
        batchOffsets.clear();
        auto offset = static_cast<GLintptr>(sizeof identity);
        // This order, opaque and then transparent, is the one render() follows when it steps
        // through batchOffsets.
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
        lines[ring].reserve(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(Vertex)));
        GLintptr at = 0;
        // The draws are packed without gaps, so drawDynamic finds each one by adding up the vertex
        // counts before it.
        for (const DynamicDraw& d : list.dynamic) {
            auto bytes = static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex));
            glBufferSubData(GL_ARRAY_BUFFER, at, bytes, d.vertices.data());
            at += bytes;
        }
    }

    void drawBatch(const Batch& b, GLintptr offset, const glm::mat4& vp, FrameStats& stats) {
        // Comes first because a new mesh binds its own buffers and leaves no vertex array bound,
        // which would undo the bindings below.
        GpuMesh& g = upload(*b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances[ring].id);
        pointInstances(offset);
        bindMaterial(*b.material);
        // Set per batch because a mirrored model reverses its winding; with the wrong setting,
        // culling would remove the outer faces and show the inner ones.
        glFrontFace(frontFaceClockwise(vp, b.mirrored) ? GL_CW : GL_CCW);
        // The null pointer is an offset of 0 into the element buffer stored in the vertex array.
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.models.size()));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.models.size());
    }

    /// Lines and particles: camera-facing strips from the ring's line buffer, unlit, seen from either side.
    void drawDynamic(FrameStats& stats) {
        if (list.dynamic.empty()) return;
        // Created on the first frame that has lines or particles. Enables and divisors are stored
        // once, while the pointers are set again each frame because the ring moves to another
        // buffer.
        if (!linesVao) {
            glGenVertexArrays(1, &linesVao);
            glBindVertexArray(linesVao);
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribDivisor(4 + i, 1);
            }
        }
        glBindVertexArray(linesVao);
        glBindBuffer(GL_ARRAY_BUFFER, lines[ring].id);
        setupVertexAttribs();
        // The vertex pointers above have already recorded the line buffer, so binding another one
        // now changes only the instance attributes.
        glBindBuffer(GL_ARRAY_BUFFER, instances[ring].id);
        // Offset 0 holds the identity matrix, so vertices already in world space pass through the
        // shared vertex shader unmoved.
        pointInstances(0);
        // Must follow the transparent batches, which still rely on culling; render() turns it on
        // again in the next frame.
        glDisable(GL_CULL_FACE);
        GLint first = 0;
        for (const DynamicDraw& d : list.dynamic) {
            bindMaterial(*d.material, true);
            // A single instance keeps the model attributes on the identity matrix. Draws of 12 and
            // 6 vertices start at 0 and 12.
            glDrawArraysInstanced(GL_TRIANGLES, first, static_cast<GLsizei>(d.vertices.size()), 1);
            first += static_cast<GLint>(d.vertices.size());
            ++stats.drawCalls;
            ++stats.instances;
        }
    }
};

// Needs a current GL context, since it compiles both programs and creates the ring buffers at
// once; their storage is allocated later by reserve.
GlRenderer::GlRenderer(std::string textureRoot) : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.textureRoot = std::move(textureRoot);
    // The define goes ahead of the body, and compile() then puts the version line before both.
    g.textured = link((std::string("#define TEXTURED 1\n") + kFragment).c_str());
    // The destructor does not run for an object whose constructor throws, so the first program has
    // to be deleted here.
    try {
        g.plain = link(kFragment);
    } catch (...) {
        glDeleteProgram(g.textured.id);
        throw;
    }
    for (int i = 0; i < kRing; ++i) {
        glGenBuffers(1, &g.instances[i].id);
        glGenBuffers(1, &g.lines[i].id);
    }
}

// The GL context that owns these objects must still be current. Dropping the maps alone would free
// only the ids, not the GL objects.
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
    glDeleteProgram(g.textured.id);
    glDeleteProgram(g.plain.id);
}

// Clears, gathers the draw list, uploads it and draws opaque, transparent and then dynamic
// geometry. Without a camera, or with an empty viewport, the frame ends after the clear with zero
// stats.
void GlRenderer::render(Scene& scene, int width, int height) {
    Impl& g = *impl_;
    stats_ = {};
    glViewport(0, 0, width, height);
    Camera* camera = findCamera(scene);
    Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    // glClear respects the depth mask, so with writes off the old depth values would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Checked before the division, which a height of 0 would break.
    if (!camera || width <= 0 || height <= 0) return;
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    buildDrawList(scene, *camera, aspect, g.list);

    const glm::mat4 vp = camera->projectionMatrix(aspect) * camera->viewMatrix();
    // These values light the scene when it has no active Light; otherwise the first active one in
    // component order replaces them all and later ones are ignored.
    Vec3 dir{0.3f, -0.8f, 0.5f};
    Color lc{1, 1, 1, 1}, sky{0.4f, 0.42f, 0.48f, 1}, ground{0.2f, 0.2f, 0.2f, 1};
    for (Component* c : scene.components())
        if (auto* l = dynamic_cast<Light*>(c); l && l->entity().activeInHierarchy()) {
            dir = l->direction();
            lc = l->color * l->intensity;
            sky = l->ambientSky;
            ground = l->ambientGround;
            break;
        }
    g.setFrameUniforms(vp, glm::normalize(dir), lc, sky, ground);
    g.uploadFrame();

    // Back faces are culled; the camera's view mirrors the world (+x stays on the right), so which winding is
    // in front is worked out per batch from the view and the batch's own mirroring.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // One counter runs on through both loops, because the transparent offsets follow the opaque
    // ones in batchOffsets.
    std::size_t next = 0;
    for (const Batch& b : g.list.opaque) g.drawBatch(b, g.batchOffsets[next++], vp, stats_);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but write none, so they blend
    // with each other instead of hiding what is drawn after them.
    glDepthMask(GL_FALSE);
    for (const Batch& b : g.list.transparent) g.drawBatch(b, g.batchOffsets[next++], vp, stats_);
    g.drawDynamic(stats_);
    // Returns the state changed above to plain settings, so that other GL code sharing the context
    // does not inherit blending, culling or a bound vertex array.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

// ---- read-back

std::vector<unsigned char> readBackPixels(int width, int height) {
    // A negative size is treated as 0, which leaves the buffer empty and returns before any GL
    // call.
    const std::size_t row = static_cast<std::size_t>(std::max(width, 0)) * 4;
    std::vector<unsigned char> px(row * static_cast<std::size_t>(std::max(height, 0)));
    if (px.empty()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the back buffer, so it has to run after render() and before the swap, which may leave
    // that buffer undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows go bottom-up; images top-down. Alpha is forced opaque so viewers show what the window showed.
    std::vector<unsigned char> flipped(px.size());
    // With a height of 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&px[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &flipped[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace host::render
