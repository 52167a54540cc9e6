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
    vec4 base = uColor * vColor * texture(uMainTex, vUv);
    vec3 n = normalize(vNormal);
    // Wrapped diffuse: light reaches a little past the terminator, so shading stays soft.
    float wrap = 0.4;
    float diffuse = max(0.0, (dot(n, -uLightDir) + wrap) / (1.0 + wrap));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse);
    fragColor = vec4(mix(lit, base.rgb, uUnlit), base.a);
}
)";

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
    w = h = 64;
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = 255;
            if (name == "checker") v = ((x / 32) ^ (y / 32)) & 1 ? 255 : 170;
            else if (name == "grid") v = (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) ? 120 : 255;
            else if (name == "stripes") v = (y / 16) & 1 ? 255 : 190;
            unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = p[1] = p[2] = v;
        }
    return px;
}

}  // namespace

struct GlRenderer::Impl {
    std::string textureRoot;
    GLuint program = 0;
    GLint uViewProj = -1, uUvTransform = -1, uColor = -1, uMainTex = -1, uLightDir = -1, uLightColor = -1,
          uAmbientSky = -1, uAmbientGround = -1, uUnlit = -1;
    GLuint instanceVbo = 0;
    GLsizeiptr instanceCapacity = 0;
    GpuMesh dynamicMesh;
    GLsizeiptr dynamicCapacity = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures;
    std::unordered_set<std::string> reportedTextures;
    DrawList list;

    void setupVertexAttribs() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    }

    GpuMesh& upload(const Mesh& m) {
        auto it = meshes.find(m.id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
        setupVertexAttribs();
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(m.indices.size());
        glBindVertexArray(0);
        return meshes.emplace(m.id(), g).first->second;
    }

    GLuint texture(const std::string& name) {
        std::string key = name.empty() ? "white" : name;
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        if (key == "white" || key == "checker" || key == "grid" || key == "stripes") {
            px = builtinTexture(key, w, h);
        } else {
            int n = 0;
            std::string file = textureRoot.empty() ? key : textureRoot + "/" + key;
            if (unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4)) {
                px.assign(data, data + static_cast<std::size_t>(w) * h * 4);
                stbi_image_free(data);
            } else {
                if (reportedTextures.insert(key).second)
                    logError("texture '" + key + "': cannot read " + file + " (" + stbi_failure_reason() + "); drawing white");
                px = builtinTexture("white", w, h);
            }
        }
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures.emplace(key, t);
        return t;
    }

    void bindMaterial(const Material& m) {
        Color c = m.color();
        glUniform4f(uColor, c.r, c.g, c.b, c.a);
        Vec2 s = m.textureScale(Material::kMainTex), o = m.textureOffset(Material::kMainTex);
        glUniform4f(uUvTransform, s.x, s.y, o.x, o.y);
        glUniform1f(uUnlit, m.unlit() ? 1.f : 0.f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture(m.texture(Material::kMainTex)));
    }

    /// Uploads the models of a batch and points the mesh's instance attributes at them.
    void bindInstances(const std::vector<glm::mat4>& models) {
        auto bytes = static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);  // orphan
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, models.data());
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(sizeof(glm::vec4) * i));
            glVertexAttribDivisor(4 + i, 1);
        }
    }

    void drawBatch(const Batch& b, FrameStats& stats) {
        GpuMesh& g = upload(*b.mesh);
        glBindVertexArray(g.vao);
        bindInstances(b.models);
        bindMaterial(*b.material);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.models.size()));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.models.size());
    }

    void drawDynamic(const DynamicDraw& d, FrameStats& stats) {
        if (!dynamicMesh.vao) {
            glGenVertexArrays(1, &dynamicMesh.vao);
            glBindVertexArray(dynamicMesh.vao);
            glGenBuffers(1, &dynamicMesh.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, dynamicMesh.vbo);
            setupVertexAttribs();
        }
        glBindVertexArray(dynamicMesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicMesh.vbo);
        auto bytes = static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex));
        if (bytes > dynamicCapacity) dynamicCapacity = std::max<GLsizeiptr>(bytes, dynamicCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, dynamicCapacity, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, d.vertices.data());
        static const std::vector<glm::mat4> identity{glm::mat4(1)};
        bindInstances(identity);
        bindMaterial(*d.material);
        glUniform1f(uUnlit, 1.f);
        glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(d.vertices.size()), 1);
        ++stats.drawCalls;
        ++stats.instances;
    }
};

GlRenderer::GlRenderer(std::string textureRoot) : impl_(std::make_unique<Impl>()) {
    Impl& g = *impl_;
    g.textureRoot = std::move(textureRoot);
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragment);
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    glLinkProgram(g.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(g.program, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    auto loc = [&](const char* n) { return glGetUniformLocation(g.program, n); };
    g.uViewProj = loc("uViewProj");
    g.uUvTransform = loc("uUvTransform");
    g.uColor = loc("uColor");
    g.uMainTex = loc("uMainTex");
    g.uLightDir = loc("uLightDir");
    g.uLightColor = loc("uLightColor");
    g.uAmbientSky = loc("uAmbientSky");
    g.uAmbientGround = loc("uAmbientGround");
    g.uUnlit = loc("uUnlit");
    glGenBuffers(1, &g.instanceVbo);
}

GlRenderer::~GlRenderer() {
    Impl& g = *impl_;
    for (auto& [id, m] : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    if (g.dynamicMesh.vao) {
        glDeleteVertexArrays(1, &g.dynamicMesh.vao);
        glDeleteBuffers(1, &g.dynamicMesh.vbo);
    }
    for (auto& [name, t] : g.textures) glDeleteTextures(1, &t);
    glDeleteBuffers(1, &g.instanceVbo);
    glDeleteProgram(g.program);
}

void GlRenderer::render(Scene& scene, int width, int height) {
    Impl& g = *impl_;
    stats_ = {};
    glViewport(0, 0, width, height);
    Camera* camera = findCamera(scene);
    Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    buildDrawList(scene, *camera, aspect, g.list);

    glUseProgram(g.program);
    glm::mat4 vp = camera->projectionMatrix(aspect) * camera->viewMatrix();
    glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform1i(g.uMainTex, 0);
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
    dir = glm::normalize(dir);
    glUniform3f(g.uLightDir, dir.x, dir.y, dir.z);
    glUniform3f(g.uLightColor, lc.r, lc.g, lc.b);
    glUniform3f(g.uAmbientSky, sky.r, sky.g, sky.b);
    glUniform3f(g.uAmbientGround, ground.r, ground.g, ground.b);

    // The view is mirrored to keep +x on the right, which flips winding; faces are drawn from both sides.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    for (const Batch& b : g.list.opaque) g.drawBatch(b, stats_);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Batch& b : g.list.transparent) g.drawBatch(b, stats_);
    for (const DynamicDraw& d : g.list.dynamic) g.drawDynamic(d, stats_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

// ---- read-back

std::vector<unsigned char> readBackPixels(int width, int height) {
    const std::size_t row = static_cast<std::size_t>(std::max(width, 0)) * 4;
    std::vector<unsigned char> px(row * static_cast<std::size_t>(std::max(height, 0)));
    if (px.empty()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows go bottom-up; images top-down. Alpha is forced opaque so viewers show what the window showed.
    std::vector<unsigned char> flipped(px.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&px[static_cast<std::size_t>(height - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace host::render
