// Rendering cost of two scenes at 540 x 960: a level at its fullest (a floor, a 5 x 5 wall of cells, two turrets'
// blocks and 100 swinging 12-box figures at the shipped stickman's 0.35 scale: about what the busiest shipped
// level draws at its peak, by its draw list) and a crowd (2,000 cubes and 200 figures of 12 capsules).
// BM_DrawList measures batching alone (no GL). The GL comparison (run under xvfb-run -a) draws each scene two
// ways in one run, in alternating rounds: through our components (World frame + GlRenderer) and with a minimal
// instanced OpenGL 3.3 program written below (plain arrays, one lit untextured shader, culled, one instanced draw
// call per mesh-material pair, and a 1024 x 1024 shadow map drawn from the light first with as many more, sampled
// with four taps like ours).
// It prints a row per scene: both frame rates, their `ratio` (goal >= 0.9), the draw calls and the heap allocations
// per frame of each. The process keeps its freed heap as the game's window does (platform::keepFrameHeap), which
// both renderers share: Mesa frees and regrows buffers every frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "host/app/platform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/draw_list.h"
#include "host/render/gl_renderer.h"
#include "host/render/light.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"

// Every heap allocation of the program is counted, so a frame's allocations can be read off.
#include "support/counting_new.h"

using testing_support::heapAllocations;

using namespace host;

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kBones = 12;
constexpr float kFrameDelta = 1.0f / 60.0f;
const Vec3 kBoneOffset{0, 0.4f, 0}, kBoneScale{0.3f, 0.2f, 0.3f};
Quat swing(float phase) { return eulerDegrees(30 * std::sin(phase), 0, 10 * std::cos(phase)); }

/// A box that stands still: a cell, a turret's block, the floor.
struct Block {
    Vec3 position, scale;
    int material;
};

/// What a scene holds and where it is seen from; both renderers draw it from this.
struct SceneSpec {
    std::string name;
    Vec3 eye;
    float pitch = 0, fieldOfView = 50;
    Vec3 sunDegrees;
    float shadowDistance = 40;
    std::vector<Color> materials;
    std::vector<Block> blocks;
    std::vector<Vec3> figures;  // the figures' roots; figure f wears material figureMaterial + f % 2
    float figureScale = 1;      // the roots' uniform scale
    const char* boneMesh = "mesh/cube";
    int figureMaterial = 0;

    Quat sun() const { return eulerDegrees(sunDegrees); }
};

/// The busiest shipped level's peak frame, by its draw list: about 1,200 boxes of stickmen (both sides' living and
/// dead), the board's cells, two turrets' blocks and a floor, all in one view.
SceneSpec levelScene() {
    SceneSpec s;
    s.name = "level: floor, 5 x 5 cells, 2 turrets, 100 figures of 12 boxes";
    s.eye = {0, 7, -15};
    s.pitch = 25;
    s.fieldOfView = 46;
    s.sunDegrees = {70, 20, 0};
    s.materials = {{0.46f, 0.52f, 0.42f, 1},
                   {0.9f, 0.9f, 0.85f, 1},
                   {0.55f, 0.5f, 0.45f, 1},
                   {0.2f, 0.45f, 0.95f, 1},
                   {0.9f, 0.25f, 0.2f, 1}};
    s.blocks.push_back({{0, -0.05f, 0}, {16, 0.1f, 30}, 0});
    for (int i = 0; i < 25; ++i)
        s.blocks.push_back(
            {{static_cast<float>(i % 5) * 1.1f - 2.2f, 0.5f + static_cast<float>(i / 5) * 1.1f, 4}, {1, 1, 0.05f}, 1});
    for (float z : {-8.f, 10.f})
        for (int i = 0; i < 6; ++i)
            s.blocks.push_back({{static_cast<float>(i % 2) - 0.5f, 0.5f + static_cast<float>(i / 2), z}, {1, 1, 1}, 2});
    for (int f = 0; f < 100; ++f)
        s.figures.push_back({static_cast<float>(f % 10) * 0.9f - 4.05f, 0, -6 + static_cast<float>(f / 10) * 0.9f});
    s.figureScale = 0.35f;
    s.figureMaterial = 3;
    return s;
}

/// The crowd: far more than a level draws, to see what the batching does with it.
SceneSpec crowdScene() {
    SceneSpec s;
    s.name = "crowd: 2000 cubes, 200 figures of 12 capsules";
    s.eye = {0, 25, -60};
    s.pitch = 20;
    s.fieldOfView = 50;
    s.sunDegrees = {50, -30, 0};
    s.shadowDistance = 120;  // shadows over the whole crowd, as the minimal program casts
    for (int i = 0; i < 4; ++i)
        s.materials.push_back({0.2f + 0.2f * static_cast<float>(i), 0.5f, 1 - 0.2f * static_cast<float>(i), 1});
    for (int i = 0; i < 2000; ++i)
        s.blocks.push_back(
            {{static_cast<float>(i % 50) - 25, static_cast<float>(i / 50) * 0.5f, 10}, {0.9f, 0.45f, 0.2f}, i % 4});
    for (int f = 0; f < 200; ++f)
        s.figures.push_back({static_cast<float>(f % 20) * 2 - 20, 0, -10 + static_cast<float>(f / 20) * 2});
    s.boneMesh = "mesh/capsule";
    return s;
}

/// Swings its entity's local rotation like a walking limb: 12 of them per figure stand in for keyframed bones.
class Swing : public Component {
public:
    float phase = 0;
    void onFrame() override {
        // Four radians per second, a full swing in about 1.57 s. MinimalProgram::frame() advances
        // its phases at the same rate, and the two must be changed together.
        phase += delta() * 4;
        entity().setLocalRotation(swing(phase));
    }
};

void buildScene(World& world, const SceneSpec& spec) {
    Scene& scene = world.resetScene("Bench");
    Entity& cam = scene.createEntity("Main Camera");
    cam.setPosition(spec.eye);
    cam.setRotation(eulerDegrees(spec.pitch, 0, 0));
    cam.addComponent<Camera>().fieldOfView = spec.fieldOfView;
    scene.setMainCamera(cam);
    Entity& sun = scene.createEntity("Sun");
    sun.setRotation(spec.sun());
    sun.addComponent<Light>().shadowDistance = spec.shadowDistance;
    std::vector<MaterialRef> mats;
    for (const Color& c : spec.materials) {
        auto m = std::make_shared<Material>();
        m->setColor(c);
        mats.push_back(m);
    }
    auto cube = Mesh::builtin("mesh/cube"), bone = Mesh::builtin(spec.boneMesh);
    for (const Block& b : spec.blocks) {
        Entity& e = scene.createEntity("Block");
        e.setPosition(b.position);
        e.setLocalScale(b.scale);
        e.addComponent<MeshFilter>().mesh = cube;
        e.addComponent<MeshRenderer>().setMaterial(mats[static_cast<std::size_t>(b.material)]);
    }
    for (std::size_t f = 0; f < spec.figures.size(); ++f) {
        Entity& root = scene.createEntity("Stickman");
        root.setPosition(spec.figures[f]);
        root.setLocalScale(Vec3{spec.figureScale});
        Entity* parent = &root;
        for (int b = 0; b < kBones; ++b) {
            // Three chains of four bones: enough depth to make world matrices cost what a skeleton costs.
            Entity& e = scene.createEntity("Bone", b % 4 == 0 ? &root : parent);
            e.setLocalPosition(kBoneOffset);
            e.setLocalScale(kBoneScale);
            e.addComponent<MeshFilter>().mesh = bone;
            e.addComponent<MeshRenderer>().setMaterial(mats[static_cast<std::size_t>(spec.figureMaterial) + f % 2]);
            e.addComponent<Swing>().phase = static_cast<float>(b);
            parent = &e;
        }
    }
    scene.start();
}

SceneSpec sceneNumbered(int i) { return i == 0 ? levelScene() : crowdScene(); }
constexpr int kScenes = 2;

void BM_DrawList(benchmark::State& state) {
    TestWorld world;
    const SceneSpec spec = sceneNumbered(static_cast<int>(state.range(0)));
    state.SetLabel(spec.name);
    buildScene(world, spec);
    world.step();
    render::DrawList list;
    Camera& cam = *render::findCamera(world.scene());
    render::buildDrawList(world.scene(), cam, 540.f / 960.f, list);
    long before = 0;
    for (auto _ : state) {
        if (before == 0) before = heapAllocations.load();  // from inside the loop: the framework's setup is not ours
        world.step();
        render::buildDrawList(world.scene(), cam, 540.f / 960.f, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    const long allocated = heapAllocations.load() - before;  // before the counters below, which allocate
    state.counters["draw_calls"] = list.drawCalls();
    state.counters["instances"] = list.instanceCount();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_DrawList)->DenseRange(0, kScenes - 1)->Unit(benchmark::kMillisecond);

// ---- the minimal program: what drawing this scene takes with nothing in between --------------------------------

const char* kMinimalVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vShadow;
void main() {
    vNormal = mat3(aModel) * aNormal;
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vShadow = uShadowViewProj * world;
    gl_Position = uViewProj * world;
}
)";
const char* kMinimalFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vShadow;
uniform vec3 uColor;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
    // The same light as the scene's default Light: wrapped diffuse in the shadow map's four taps, a highlight, a
    // rim and a sky/ground ambient.
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    float t = 1.0 / 1024.0, sun = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-0.5, -1.5) * t, p.z)) +
        texture(uShadowMap, vec3(p.xy + vec2(1.5, -0.5) * t, p.z)) +
        texture(uShadowMap, vec3(p.xy + vec2(0.5, 1.5) * t, p.z)) +
        texture(uShadowMap, vec3(p.xy + vec2(-1.5, 0.5) * t, p.z)));
    vec3 n = normalize(vNormal), v = normalize(uEye - vWorld);
    float facing = dot(n, -uLightDir);
    float diffuse = max(0.0, (facing + 0.4) / 1.4) * sun;
    float highlight = pow(max(dot(n, normalize(v - uLightDir)), 0.0), 24.0) * 0.22 * sun * step(0.0, facing);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.25;
    vec3 sky = vec3(0.45, 0.5, 0.6), light = vec3(1.0, 0.96, 0.9);
    vec3 ambient = mix(vec3(0.25, 0.23, 0.2), sky, n.y * 0.5 + 0.5);
    fragColor = vec4(uColor * (ambient + light * diffuse) + light * highlight + sky * rim, 1.0);
}
)";
const char* kMinimalDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPos, 1.0); }
)";
const char* kMinimalDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs a current GL context. A shader that does not compile ends the whole program with its log,
// since there would be nothing to compare against.
GLuint compileShader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "minimal shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

GLuint linkProgram(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex), fs = compileShader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

class MinimalProgram {
public:
    explicit MinimalProgram(const SceneSpec& spec) : spec_(spec) {
        program_ = linkProgram(kMinimalVertex, kMinimalFragment);
        depthProgram_ = linkProgram(kMinimalDepthVertex, kMinimalDepthFragment);
        uViewProj_ = glGetUniformLocation(program_, "uViewProj");
        uColor_ = glGetUniformLocation(program_, "uColor");
        uLightDir_ = glGetUniformLocation(program_, "uLightDir");
        uEye_ = glGetUniformLocation(program_, "uEye");
        uShadowViewProj_ = glGetUniformLocation(program_, "uShadowViewProj");
        uDepthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1024, 1024, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        glDrawBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        meshes_[0] = upload(*Mesh::builtin("mesh/cube"));
        meshes_[1] = upload(*Mesh::builtin(spec.boneMesh));
        // One batch per material of the still blocks, then the figures' two: their models stay put.
        Vec3 lo{1e30f}, hi{-1e30f};
        for (int m = 0; m < static_cast<int>(spec.materials.size()); ++m) {
            Batch b{0, m, {}};
            for (const Block& k : spec.blocks)
                if (k.material == m) {
                    b.models.push_back(glm::scale(glm::translate(glm::mat4(1), k.position), k.scale));
                    lo = glm::min(lo, k.position - k.scale * 0.5f);
                    hi = glm::max(hi, k.position + k.scale * 0.5f);
                }
            if (!b.models.empty()) batches_.push_back(std::move(b));
        }
        firstFigureBatch_ = batches_.size();
        for (int k = 0; k < 2; ++k) batches_.push_back({1, spec.figureMaterial + k, {}});
        for (Batch& b : batches_) b.models.reserve(b.models.size() + spec.figures.size() * kBones);
        // A figure's three chains reach 1.6 of its scale up and swing 30 degrees: 1 to the side is room enough.
        for (Vec3 root : spec.figures) {
            lo = glm::min(lo, root - Vec3{1, 0, 1} * spec.figureScale);
            hi = glm::max(hi, root + Vec3{1, 1.8f, 1} * spec.figureScale);
        }
        // The light's view of the whole scene fitted once: the scene is known in advance.
        const glm::mat4 light = glm::lookAt(Vec3{0}, spec.sun() * axis::forward, Vec3{0, 1, 0});
        Vec3 llo{1e30f}, lhi{-1e30f};
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
            const Vec3 l = Vec3(light * glm::vec4(corner, 1));
            llo = glm::min(llo, l);
            lhi = glm::max(lhi, l);
        }
        shadowViewProj_ = glm::ortho(llo.x, lhi.x, llo.y, lhi.y, -lhi.z - 1, -llo.z + 1) * light;
        glGenBuffers(1, &instances_);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(sizeof(glm::mat4) * (spec.blocks.size() + spec.figures.size() * kBones)),
                     nullptr, GL_STREAM_DRAW);
        phases_.resize(spec.figures.size() * kBones);
        for (std::size_t i = 0; i < phases_.size(); ++i) phases_[i] = static_cast<float>(i % kBones);
        offsets_.resize(batches_.size());
    }
    ~MinimalProgram() {
        for (const Gpu& m : meshes_) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        glDeleteBuffers(1, &instances_);
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowMap_);
        glDeleteProgram(program_);
        glDeleteProgram(depthProgram_);
    }
    MinimalProgram(const MinimalProgram&) = delete;
    MinimalProgram& operator=(const MinimalProgram&) = delete;

    /// Advances the swings and draws one frame.
    void frame() {
        for (std::size_t k = firstFigureBatch_; k < batches_.size(); ++k) batches_[k].models.clear();
        for (std::size_t f = 0; f < spec_.figures.size(); ++f) {
            glm::mat4 root = glm::scale(glm::translate(glm::mat4(1), spec_.figures[f]), Vec3{spec_.figureScale});
            glm::mat4 chain = root;
            std::vector<glm::mat4>& models = batches_[firstFigureBatch_ + f % 2].models;
            for (int b = 0; b < kBones; ++b) {
                float& phase = phases_[f * kBones + static_cast<std::size_t>(b)];
                phase += kFrameDelta * 4;
                glm::mat4 local =
                    glm::scale(glm::translate(glm::mat4(1), kBoneOffset) * glm::mat4_cast(swing(phase)), kBoneScale);
                chain = (b % 4 == 0 ? root : chain) * local;
                models.push_back(chain);
            }
        }
        // Every batch's models are uploaded once and drawn twice: into the shadow map, then lit.
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        GLintptr offset = 0;
        for (std::size_t k = 0; k < batches_.size(); ++k) {
            auto bytes = static_cast<GLsizeiptr>(batches_[k].models.size() * sizeof(glm::mat4));
            glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, batches_[k].models.data());
            offsets_[k] = offset;
            offset += bytes;
        }
        drawCalls_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, 1024, 1024);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depthProgram_);
        glUniformMatrix4fv(uDepthViewProj_, 1, GL_FALSE, &shadowViewProj_[0][0]);
        for (std::size_t k = 0; k < batches_.size(); ++k) drawBatch(k);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.19f, 0.30f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // the left-handed view below mirrors the meshes' counter-clockwise faces
        glUseProgram(program_);
        Quat r = eulerDegrees(spec_.pitch, 0, 0);
        glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(spec_.fieldOfView), float(kWidth) / kHeight, 0.3f, 1000.f) *
                       glm::lookAtLH(spec_.eye, spec_.eye + r * axis::forward, r * axis::up);
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &vp[0][0]);
        glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, &shadowViewProj_[0][0]);
        Vec3 light = spec_.sun() * axis::forward;
        glUniform3f(uLightDir_, light.x, light.y, light.z);
        glUniform3f(uEye_, spec_.eye.x, spec_.eye.y, spec_.eye.z);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        for (std::size_t k = 0; k < batches_.size(); ++k) {
            const Color& col = spec_.materials[static_cast<std::size_t>(batches_[k].material)];
            glUniform3f(uColor_, col.r, col.g, col.b);
            drawBatch(k);
        }
        glBindVertexArray(0);
    }
    int drawCalls() const { return drawCalls_; }

private:
    void drawBatch(std::size_t k) {
        const Batch& b = batches_[k];
        const Gpu& m = meshes_[b.mesh];
        glBindVertexArray(m.vao);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(offsets_[k] + static_cast<GLintptr>(sizeof(glm::vec4) * c)));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.models.size()));
        ++drawCalls_;
    }

    struct Gpu {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    struct Batch {
        int mesh;  // 0 the cube, 1 the bone
        int material;
        std::vector<glm::mat4> models;
    };
    Gpu upload(const Mesh& mesh) {
        Gpu g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(2 + c);
            glVertexAttribDivisor(2 + c, 1);
        }
        glBindVertexArray(0);
        return g;
    }

    const SceneSpec& spec_;
    GLuint program_ = 0, depthProgram_ = 0, instances_ = 0, shadowMap_ = 0, shadowFbo_ = 0;
    GLint uViewProj_ = -1, uColor_ = -1, uLightDir_ = -1, uEye_ = -1, uShadowViewProj_ = -1, uDepthViewProj_ = -1;
    glm::mat4 shadowViewProj_{1};
    Gpu meshes_[2];
    std::vector<Batch> batches_;
    std::size_t firstFigureBatch_ = 0;
    std::vector<GLintptr> offsets_;
    std::vector<float> phases_;
    int drawCalls_ = 0;
};

// ---- the comparison ---------------------------------------------------------------------------------------------

struct Side {
    std::vector<double> fps;
    long allocations = 0, frames = 0;
    int drawCalls = 0;
};

/// Runs frames for about a second; returns frames per second and adds the frame's allocations to side.
template <class Frame>
void round(Side& side, Frame&& frame, SDL_Window* win) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    long frames = 0, before = heapAllocations.load();
    // At least three frames are drawn even when a single one takes longer than the second.
    while (Clock::now() - start < std::chrono::seconds(1) || frames < 3) {
        frame();
        // Waits for the GPU, so the time covers the drawing itself and not just the queueing of
        // commands.
        glFinish();
        SDL_GL_SwapWindow(win);
        ++frames;
    }
    double secs = std::chrono::duration<double>(Clock::now() - start).count();
    // Read before the push_back below, so the growth of the fps vector is not counted as the
    // renderer's.
    side.allocations += heapAllocations.load() - before;
    side.frames += frames;
    side.fps.push_back(static_cast<double>(frames) / secs);
}

// Takes a copy, so sorting leaves the caller's order alone. Five rounds give the third value; an
// empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// Both renderers of one scene in one GL context, alternating five rounds each, so load on the machine hits both
/// alike.
void compareScene(const SceneSpec& spec, SDL_Window* win, Side& ours, Side& minimal) {
    render::GlRenderer renderer;
    TestWorld world(kFrameDelta);
    buildScene(world, spec);
    MinimalProgram raw(spec);
    auto oursFrame = [&] {
        world.step();
        renderer.render(world.scene(), kWidth, kHeight);
    };
    auto rawFrame = [&] { raw.frame(); };
    for (int i = 0; i < 10; ++i) oursFrame(), rawFrame();  // warm up: uploads, first-use growth
    for (int r = 0; r < 5; ++r) {
        round(ours, oursFrame, win);
        round(minimal, rawFrame, win);
    }
    ours.drawCalls = renderer.lastFrame().drawCalls;
    minimal.drawCalls = raw.drawCalls();
}

int compareWithMinimal() {
    host::app::platform::keepFrameHeap();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("\nGL comparison skipped: no display (run under xvfb-run -a)\n");
        return 0;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!gl) {
        std::printf("\nGL comparison skipped: no OpenGL 3.3 core context\n");
        if (win) SDL_DestroyWindow(win);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const std::string gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Side ours[kScenes], minimal[kScenes];
    std::vector<SceneSpec> specs;
    for (int i = 0; i < kScenes; ++i) {
        specs.push_back(sceneNumbered(i));
        compareScene(specs.back(), win, ours[i], minimal[i]);
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(win);
    SDL_Quit();

    std::printf("\nat %d x %d (%s), median of 5 alternating 1 s rounds; goal: ratio >= 0.9\n", kWidth, kHeight,
                gpu.c_str());
    std::printf("| scene | ours fps | minimal fps | ratio | draw calls ours/minimal | allocs/frame ours/minimal |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int i = 0; i < kScenes; ++i) {
        const double a = median(ours[i].fps), b = median(minimal[i].fps);
        std::printf("| %s | %.1f | %.1f | %.2f | %d/%d | %.1f/%.1f |\n",
                    specs[static_cast<std::size_t>(i)].name.c_str(), a, b, b > 0 ? a / b : 0, ours[i].drawCalls,
                    minimal[i].drawCalls, double(ours[i].allocations) / double(ours[i].frames),
                    double(minimal[i].allocations) / double(minimal[i].frames));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The comparison runs after the registered benchmarks whatever filter was given, and its
    // result becomes the exit code.
    return compareWithMinimal();
}
