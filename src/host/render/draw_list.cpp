// DrawList: gathers the scene's renderers into batches; see draw_list.h.
#include "host/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "host/render/line_renderer.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"

namespace host::render {

namespace {

// Being one static object, it gives renderers without a material the same address and id, so they
// can share a batch. It lives until the program ends, so batches can keep a plain pointer to it.
const Material& fallbackMaterial() {
    static const Material white;
    return white;
}

const Material* firstMaterial(const Renderer& r) {
    const auto& m = r.sharedMaterials();
    return (!m.empty() && m[0]) ? m[0].get() : &fallbackMaterial();
}

using Scratch = DrawList::Scratch;

/// A batch from the spare ones (keeping its buffer), or a new one.
template <class T>
T& takeSpare(std::vector<T>& into, std::vector<T>& spare) {
    // A spare comes back with its old contents, so the caller must clear or overwrite each field.
    // The returned reference holds only until `into` grows again.
    if (spare.empty()) return into.emplace_back();
    into.push_back(std::move(spare.back()));
    spare.pop_back();
    return into.back();
}

/// Moves the entries of v from index keep on into spare, buffers and all, and drops them from v.
template <class T>
void retire(std::vector<T>& v, std::size_t keep, std::vector<T>& spare) {
    for (std::size_t i = keep; i < v.size(); ++i) spare.push_back(std::move(v[i]));
    v.resize(keep);
}

// An odd number of negative axes makes the determinant negative: scale (-1, 1, 1) gives -1 and
// counts as mirrored, while (-1, -1, 1) gives +1 and is just a half turn.
bool mirrors(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0; }

// The corners go round the edge of the quad, which becomes triangles a-b-c and a-c-d. u runs from
// u0 on the a-d side to u1 on the b-c side.
void addQuad(std::vector<Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, float u0, float u1) {
    Vertex va{a, n, {u0, 0}, {1, 1, 1, 1}}, vb{b, n, {u1, 0}, {1, 1, 1, 1}};
    Vertex vc{c, n, {u1, 1}, {1, 1, 1, 1}}, vd{d, n, {u0, 1}, {1, 1, 1, 1}};
    for (const Vertex& v : {va, vb, vc, va, vc, vd}) out.push_back(v);
}

}  // namespace

std::size_t DrawList::Scratch::PairHash::operator()(const PairKey& k) const {
    // Multiplying the mesh id before the xor keeps swapped ids apart: a plain xor would give mesh
    // 1 with material 2 the same value as mesh 2 with material 1. Doubling leaves the lowest bit
    // to the mirrored flag.
    return std::hash<std::uint64_t>()((k.mesh * 0x9E3779B97F4A7C15ull ^ k.material) * 2 + k.mirrored);
}

namespace {
void addMaterial(FrameKey& key, const Material* m) {
    // Its content, not its version: a colour set again to what it was draws the same picture.
    key.add(m != nullptr);
    if (!m) return;
    key.add(m->color()).add(m->transparent()).add(m->unlit()).add(m->textures().size());
    for (const auto& [property, slot] : m->textures())
        key.addText(property).addText(slot.texture).add(slot.scale).add(slot.offset);
}

void addBatches(FrameKey& key, const std::vector<Batch>& batches) {
    key.add(batches.size());
    for (const Batch& b : batches) {
        key.add(b.mesh ? b.mesh->id() : 0).add(b.mirrored);
        if (b.mesh) key.add(b.mesh->vertices.size()).add(b.mesh->indices.size());
        addMaterial(key, b.material);
        key.addRange(b.models.data(), b.models.size());
    }
}
}  // namespace

void addToKey(const DrawList& list, FrameKey& key) {
    addBatches(key, list.opaque);
    addBatches(key, list.transparent);
    key.add(list.dynamic.size());
    // Dynamic draws have no mesh id to stand for their shape, so their vertices go in whole. Line
    // and particle quads face the camera, so turning or moving it can change the key even in a
    // still scene.
    for (const DynamicDraw& d : list.dynamic) {
        addMaterial(key, d.material);
        key.addRange(d.vertices.data(), d.vertices.size());
    }
}

int DrawList::drawCalls() const { return static_cast<int>(opaque.size() + transparent.size() + dynamic.size()); }

int DrawList::instanceCount() const {
    // A dynamic draw counts as one instance, however many quads it holds.
    std::size_t n = dynamic.size();
    for (const Batch& b : opaque) n += b.models.size();
    for (const Batch& b : transparent) n += b.models.size();
    return static_cast<int>(n);
}

bool frontFaceClockwise(const glm::mat4& viewProj, bool mirroredModel) {
    // A projection that keeps orientation turns outward counter-clockwise faces clockwise for a viewer looking
    // down +z in normalised device space (the left-handed view our cameras use); a mirrored model swaps again.
    return (glm::determinant(viewProj) > 0) != mirroredModel;
}

// Needs a list already filled by buildDrawList, as only its opaque batches cast. Returns false and
// leaves `out` untouched when casters and receivers do not overlap across the light, which
// includes a list with no opaque batches.
bool shadowViewProj(const DrawList& list, const Camera& camera, float aspect, Vec3 lightDir, float distance,
                    int mapSize, glm::mat4& out) {
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light takes z instead. The 0.99 test expects lightDir to be of unit length.
    const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const glm::mat4 light = glm::lookAt(Vec3{0}, lightDir, up);  // light space looks along -z
    const glm::mat3 lightAbs = glm::mat3(glm::abs(light[0]), glm::abs(light[1]), glm::abs(light[2]));
    constexpr float kHuge = 1e30f;
    // What receives shadows: the camera's view from its near plane out to `distance`, in light space.
    const glm::mat4 toWorld = glm::inverse(camera.projectionMatrix(aspect) * camera.viewMatrix());
    // The share of the way from near to far plane at which shadows stop. With near 0.3, far 1000
    // and distance 50 it is 49.7 / 999.7, about 0.05; a distance beyond the far plane is held at
    // 1.
    const float reach =
        std::clamp((distance - camera.nearClip) / std::max(camera.farClip - camera.nearClip, 1e-6f), 0.0f, 1.0f);
    Vec3 rMin{kHuge}, rMax{-kHuge};
    for (int corner = 0; corner < 4; ++corner) {
        const float x = (corner & 1) ? 1.f : -1.f, y = (corner & 2) ? 1.f : -1.f;
        glm::vec4 n = toWorld * glm::vec4(x, y, -1, 1), f = toWorld * glm::vec4(x, y, 1, 1);
        const Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
        for (const Vec3& p : {nearPoint, nearPoint + (farPoint - nearPoint) * reach}) {
            const Vec3 l = Vec3(light * glm::vec4(p, 1));
            rMin = glm::min(rMin, l);
            rMax = glm::max(rMax, l);
        }
    }
    // What casts: the opaque batches' bounding boxes, in light space.
    Vec3 cMin{kHuge}, cMax{-kHuge};
    for (const Batch& b : list.opaque) {
        const Vec3 centre = (b.mesh->boundsMin + b.mesh->boundsMax) * 0.5f;
        const Vec3 half = (b.mesh->boundsMax - b.mesh->boundsMin) * 0.5f;
        for (const glm::mat4& m : b.models) {
            const Vec3 c = Vec3(light * (m * glm::vec4(centre, 1)));
            // Absolute matrix columns turn a box's half extents into those of an axis-aligned box
            // around it. A unit cube turned 45 degrees about y gets x and z half extents of about
            // 0.71 instead of 0.5, so no corner falls outside.
            const glm::mat3 mAbs(glm::abs(Vec3(m[0])), glm::abs(Vec3(m[1])), glm::abs(Vec3(m[2])));
            const Vec3 e = lightAbs * (mAbs * half);
            cMin = glm::min(cMin, c - e);
            cMax = glm::max(cMax, c + e);
        }
    }
    // Light rays run parallel to z here, so only the x and y ranges shared by casters and
    // receivers can show a shadow. Cutting the map to them spends its texels where they count.
    const Vec2 lo = glm::max(Vec2(rMin), Vec2(cMin)), hi = glm::min(Vec2(rMax), Vec2(cMax));
    if (lo.x >= hi.x || lo.y >= hi.y) return false;
    // A square of whole world units whose centre moves in whole texels: the map's texels keep their place.
    const float size = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f);
    // An extent of 12.3 gives ceil(12.8) = 13 units. The added half unit leaves room for the snap
    // below, which can shift the centre by up to a texel.
    const float texel = size / static_cast<float>(std::max(mapSize, 1));
    const Vec2 mid = glm::floor((lo + hi) * 0.5f / texel) * texel;
    // Depth: from the caster nearest the light to the farthest caster or receiver.
    const float nearZ = -cMax.z - 0.5f, farZ = -std::min(cMin.z, rMin.z) + 0.5f;
    // ortho measures near and far along -z, hence the negated bounds. The light's eye sits at the
    // world origin, so the near value may well be negative.
    out = glm::ortho(mid.x - size / 2, mid.x + size / 2, mid.y - size / 2, mid.y + size / 2, nearZ, farZ) * light;
    return true;
}

Camera* findCamera(Scene& scene) {
    // A main camera that is inactive, or an entity without a Camera, falls through to the first
    // active camera in component order.
    if (Entity* e = scene.mainCamera().get())
        if (Camera* c = e->find<Camera>(); c && e->activeInHierarchy()) return c;
    for (Component* c : scene.components())
        if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->entity().activeInHierarchy()) return cam;
    return nullptr;
}

void buildDrawList(Scene& scene, const Camera& camera, float aspect, DrawList& out) {
    (void)aspect;
    Scratch& k = out.scratch;
    // Opaque batches stay in place between frames, with only their matrices cleared, so the
    // indices in opaqueSlots remain valid and the buffers are reused.
    for (Batch& b : out.opaque) b.models.clear();
    k.transparent.clear();
    std::size_t dynamicUsed = 0;
    const Vec3 eye = camera.entity().position();
    const Quat camRot = camera.entity().rotation();
    const Vec3 fwd = camRot * axis::forward, camRight = camRot * axis::right, camUp = camRot * axis::up;
    // Hands out the draws left from the last frame before taking spares. The reference holds only
    // until the next call, and a caller that adds no vertices gives the draw back by lowering
    // dynamicUsed.
    auto nextDraw = [&](const Material* mat, float depth) -> DynamicDraw& {
        DynamicDraw& d =
            dynamicUsed < out.dynamic.size() ? out.dynamic[dynamicUsed] : takeSpare(out.dynamic, k.spareDraws);
        ++dynamicUsed;
        d.material = mat;
        d.vertices.clear();
        d.depth = depth;
        return d;
    };

    for (Component* c : scene.components()) {
        auto* r = dynamic_cast<Renderer*>(c);
        if (!r || !r->visible()) continue;
        const Material* mat = firstMaterial(*r);
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            const MeshFilter* mf = mr->entity().find<MeshFilter>();
            if (!mf || !mf->mesh || mf->mesh->indices.empty()) continue;
            const glm::mat4 model =
                mf->placed() ? mr->entity().worldMatrix() * mf->placement() : mr->entity().worldMatrix();
            const bool mirrored = mirrors(model);
            if (mat->transparent()) {
                Vec3 pos{model[3]};
                // Depth is measured along the view direction, not as distance from the eye. The
                // running count records scene order for the tie-break in the sort.
                k.transparent.push_back({glm::dot(pos - eye, fwd), static_cast<std::uint32_t>(k.transparent.size()),
                                         mirrored, mf->mesh.get(), mat, model});
                continue;
            }
            // A new pair's slot is the size before the append, so the batch must be added straight
            // after, or the index would point at the wrong one.
            auto [it, fresh] = k.opaqueSlots.try_emplace({mf->mesh->id(), mat->id(), mirrored}, out.opaque.size());
            if (fresh) takeSpare(out.opaque, k.spareBatches).models.clear();
            Batch& b = out.opaque[it->second];
            b.mesh = mf->mesh.get();
            b.material = mat;
            b.mirrored = mirrored;
            b.models.push_back(model);
        } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
            lr->worldPoints(k.points);
            const auto& pts = k.points;
            if (pts.size() < 2) continue;
            DynamicDraw& d = nextDraw(mat, 0);
            float half = lr->width * 0.5f, along = 0, total = 0;
            // The full length is needed first so that u runs from 0 to 1 over the whole line:
            // segments of length 1 and 3 get 0 to 0.25 and 0.25 to 1.
            for (std::size_t i = 1; i < pts.size(); ++i) total += glm::length(pts[i] - pts[i - 1]);
            for (std::size_t i = 1; i < pts.size(); ++i) {
                Vec3 a = pts[i - 1], b = pts[i], dir = b - a;
                float len = glm::length(dir);
                if (len < 1e-6f) continue;
                Vec3 toEye = eye - (a + b) * 0.5f;
                Vec3 side = glm::cross(dir, toEye);
                // Seen end-on, the segment is parallel to the eye direction and the cross product
                // vanishes; normalising it would give NaN, so the camera's right axis takes over.
                side = glm::length(side) > 1e-6f ? glm::normalize(side) * half : camRight * half;
                float u0 = total > 0 ? along / total : 0, u1 = total > 0 ? (along + len) / total : 1;
                addQuad(d.vertices, a - side, b - side, b + side, a + side, glm::normalize(toEye + Vec3{0, 1e-6f, 0}),
                        u0, u1);
                along += len;
                d.depth = std::max(d.depth, glm::dot((a + b) * 0.5f - eye, fwd));
            }
            if (d.vertices.empty()) --dynamicUsed;
        } else if (auto* pe = dynamic_cast<ParticleEffect*>(r)) {
            if (pe->particles().empty()) continue;
            // The whole effect sorts by its entity's position; its particles keep their own order
            // within the draw.
            DynamicDraw& d = nextDraw(mat, glm::dot(pe->entity().position() - eye, fwd));
            d.vertices.reserve(pe->particles().size() * 6);
            for (const auto& p : pe->particles()) {
                float s = pe->particleSize(p) * 0.5f;
                if (s <= 0) continue;
                Vec3 rx = camRight * s, uy = camUp * s;
                addQuad(d.vertices, p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                        p.position - rx + uy, -fwd, 0, 1);
            }
            if (d.vertices.empty()) --dynamicUsed;
        }
    }

    // Pairs that drew nothing this frame give their batch back; the slots are renumbered (rare: a pair went away).
    if (std::any_of(out.opaque.begin(), out.opaque.end(), [](const Batch& b) { return b.models.empty(); })) {
        // Swapping moves the batches in use forward in their order: [A, empty, C] becomes [A, C,
        // empty] with kept = 2. The slots are then rebuilt from the batches that remain, whose
        // mesh and material pointers were all set this frame.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < out.opaque.size(); ++i)
            if (!out.opaque[i].models.empty()) std::swap(out.opaque[kept++], out.opaque[i]);
        retire(out.opaque, kept, k.spareBatches);
        k.opaqueSlots.clear();
        for (std::size_t i = 0; i < out.opaque.size(); ++i) {
            const Batch& b = out.opaque[i];
            k.opaqueSlots.emplace(Scratch::PairKey{b.mesh->id(), b.material->id(), b.mirrored}, i);
        }
    }

    // std::sort with the scene order as tie-break: as stable as stable_sort, without its temporary buffer.
    std::sort(k.transparent.begin(), k.transparent.end(), [](const Scratch::Pending& a, const Scratch::Pending& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    std::size_t used = 0;
    for (const Scratch::Pending& p : k.transparent) {
        // Only neighbours in the sorted order merge, since blending needs far before near: A, A,
        // B, A becomes three batches, not two.
        if (used > 0) {
            Batch& last = out.transparent[used - 1];
            if (last.mesh == p.mesh && last.material == p.material && last.mirrored == p.mirrored) {
                last.models.push_back(p.model);
                continue;
            }
        }
        Batch& b = used < out.transparent.size() ? out.transparent[used] : takeSpare(out.transparent, k.spareBatches);
        ++used;
        b.mesh = p.mesh;
        b.material = p.material;
        b.mirrored = p.mirrored;
        b.models.clear();
        b.models.push_back(p.model);
    }
    retire(out.transparent, used, k.spareBatches);

    // Drops draws left over from a fuller frame before the sort, so they are neither ordered nor
    // drawn again.
    retire(out.dynamic, dynamicUsed, k.spareDraws);
    // Few entries: an insertion sort is stable and needs no buffer.
    for (std::size_t i = 1; i < out.dynamic.size(); ++i)
        for (std::size_t j = i; j > 0 && out.dynamic[j - 1].depth < out.dynamic[j].depth; --j)
            std::swap(out.dynamic[j - 1], out.dynamic[j]);
}

}  // namespace host::render
