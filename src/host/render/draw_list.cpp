// DrawList: gathers the scene's renderers into batches; see draw_list.h.
#include "host/render/draw_list.h"

#include <algorithm>
#include <unordered_map>

#include "host/render/line_renderer.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"

namespace host::render {

namespace {

const Material& fallbackMaterial() {
    static const Material white;
    return white;
}

const Material* firstMaterial(const Renderer& r) {
    const auto& m = r.sharedMaterials();
    return (!m.empty() && m[0]) ? m[0].get() : &fallbackMaterial();
}

struct PairKey {
    std::uint64_t mesh, material;
    bool operator==(const PairKey&) const = default;
};
struct PairHash {
    std::size_t operator()(const PairKey& k) const { return std::hash<std::uint64_t>()(k.mesh * 0x9E3779B97F4A7C15ull ^ k.material); }
};

void addQuad(std::vector<Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, float u0, float u1) {
    Vertex va{a, n, {u0, 0}, {1, 1, 1, 1}}, vb{b, n, {u1, 0}, {1, 1, 1, 1}};
    Vertex vc{c, n, {u1, 1}, {1, 1, 1, 1}}, vd{d, n, {u0, 1}, {1, 1, 1, 1}};
    for (const Vertex& v : {va, vb, vc, va, vc, vd}) out.push_back(v);
}

}  // namespace

int DrawList::drawCalls() const {
    int calls = static_cast<int>(opaque.size() + dynamic.size());
    for (std::size_t i = 0; i < transparent.size(); ++i)
        if (i == 0 || transparent[i].mesh != transparent[i - 1].mesh ||
            transparent[i].material != transparent[i - 1].material)
            ++calls;
    return calls;
}

int DrawList::instanceCount() const {
    std::size_t n = dynamic.size();
    for (const Batch& b : opaque) n += b.models.size();
    for (const Batch& b : transparent) n += b.models.size();
    return static_cast<int>(n);
}

Camera* findCamera(Scene& scene) {
    if (Entity* e = scene.mainCamera().get())
        if (Camera* c = e->find<Camera>(); c && e->activeInHierarchy()) return c;
    for (Component* c : scene.components())
        if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->entity().activeInHierarchy()) return cam;
    return nullptr;
}

void buildDrawList(Scene& scene, const Camera& camera, float aspect, DrawList& out) {
    (void)aspect;
    out.opaque.clear();
    out.transparent.clear();
    out.dynamic.clear();
    const Vec3 eye = camera.entity().position();
    const Quat camRot = camera.entity().rotation();
    const Vec3 fwd = camRot * axis::forward, camRight = camRot * axis::right, camUp = camRot * axis::up;

    std::unordered_map<PairKey, std::size_t, PairHash> slots;
    struct Sorted {
        float depth;
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
    };
    std::vector<Sorted> sorted;

    for (Component* c : scene.components()) {
        auto* r = dynamic_cast<Renderer*>(c);
        if (!r || !r->visible()) continue;
        const Material* mat = firstMaterial(*r);
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            const MeshFilter* mf = mr->entity().find<MeshFilter>();
            if (!mf || !mf->mesh || mf->mesh->indices.empty()) continue;
            glm::mat4 model = mr->entity().worldMatrix();
            if (mat->transparent()) {
                Vec3 pos{model[3]};
                sorted.push_back({glm::dot(pos - eye, fwd), mf->mesh.get(), mat, model});
                continue;
            }
            PairKey key{mf->mesh->id(), mat->id()};
            auto [it, fresh] = slots.try_emplace(key, out.opaque.size());
            if (fresh) out.opaque.push_back({mf->mesh.get(), mat, {}});
            out.opaque[it->second].models.push_back(model);
        } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
            auto pts = lr->worldPoints();
            if (pts.size() < 2) continue;
            DynamicDraw d{mat, {}, 0};
            float half = lr->width * 0.5f, along = 0, total = 0;
            for (std::size_t i = 1; i < pts.size(); ++i) total += glm::length(pts[i] - pts[i - 1]);
            for (std::size_t i = 1; i < pts.size(); ++i) {
                Vec3 a = pts[i - 1], b = pts[i], dir = b - a;
                float len = glm::length(dir);
                if (len < 1e-6f) continue;
                Vec3 toEye = eye - (a + b) * 0.5f;
                Vec3 side = glm::cross(dir, toEye);
                side = glm::length(side) > 1e-6f ? glm::normalize(side) * half : camRight * half;
                float u0 = total > 0 ? along / total : 0, u1 = total > 0 ? (along + len) / total : 1;
                addQuad(d.vertices, a - side, b - side, b + side, a + side, glm::normalize(toEye + Vec3{0, 1e-6f, 0}), u0, u1);
                along += len;
                d.depth = std::max(d.depth, glm::dot((a + b) * 0.5f - eye, fwd));
            }
            if (!d.vertices.empty()) out.dynamic.push_back(std::move(d));
        } else if (auto* pe = dynamic_cast<ParticleEffect*>(r)) {
            if (pe->particles().empty()) continue;
            DynamicDraw d{mat, {}, glm::dot(pe->entity().position() - eye, fwd)};
            d.vertices.reserve(pe->particles().size() * 6);
            for (const auto& p : pe->particles()) {
                float s = pe->particleSize(p) * 0.5f;
                if (s <= 0) continue;
                Vec3 rx = camRight * s, uy = camUp * s;
                addQuad(d.vertices, p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                        p.position - rx + uy, -fwd, 0, 1);
            }
            if (!d.vertices.empty()) out.dynamic.push_back(std::move(d));
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    for (const Sorted& s : sorted) {
        if (!out.transparent.empty() && out.transparent.back().mesh == s.mesh && out.transparent.back().material == s.material)
            out.transparent.back().models.push_back(s.model);
        else
            out.transparent.push_back({s.mesh, s.material, {s.model}});
    }
    std::stable_sort(out.dynamic.begin(), out.dynamic.end(),
                     [](const DynamicDraw& a, const DynamicDraw& b) { return a.depth > b.depth; });
}

}  // namespace host::render
