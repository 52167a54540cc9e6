// Built-in meshes, generated once and shared by name; see mesh.h.
#include "host/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace host {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    Mesh& m;
    /// A quad from four corners in counter-clockwise order seen from the side the normal points to.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec4 color = {1, 1, 1, 1}) {
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({a, n, {0, 0}, color});
        m.vertices.push_back({b, n, {1, 0}, color});
        m.vertices.push_back({c, n, {1, 1}, color});
        m.vertices.push_back({d, n, {0, 1}, color});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    /// An axis-aligned box from its centre and half extents.
    void box(Vec3 c, Vec3 h, Vec4 color = {1, 1, 1, 1}) {
        Vec3 p[8];
        for (int i = 0; i < 8; ++i) p[i] = c + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        quad(p[1], p[3], p[7], p[5], {1, 0, 0}, color);   // +x
        quad(p[4], p[6], p[2], p[0], {-1, 0, 0}, color);  // -x
        quad(p[2], p[6], p[7], p[3], {0, 1, 0}, color);   // +y
        quad(p[0], p[1], p[5], p[4], {0, -1, 0}, color);  // -y
        quad(p[5], p[7], p[6], p[4], {0, 0, 1}, color);   // +z
        quad(p[0], p[2], p[3], p[1], {0, 0, -1}, color);  // -z
    }
    /// A surface of revolution about y: profile(t) gives (radius, y, normal radius part, normal y part).
    void lathe(int rings, int segments, const std::function<Vec4(float)>& profile) {
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (int r = 0; r <= rings; ++r) {
            float t = static_cast<float>(r) / rings;
            Vec4 p = profile(t);
            for (int s = 0; s <= segments; ++s) {
                float a = 2 * kPi * s / segments;
                float cx = std::cos(a), sz = std::sin(a);
                Vec3 n = glm::normalize(Vec3{p.z * cx, p.w, p.z * sz} + Vec3{0, 1e-6f, 0});
                m.vertices.push_back(
                    {{p.x * cx, p.y, p.x * sz}, n, {static_cast<float>(s) / segments, t}, {1, 1, 1, 1}});
            }
        }
        auto row = static_cast<std::uint32_t>(segments + 1);
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                std::uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
                for (std::uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
            }
    }
    void disc(float y, float radius, int segments, bool up) {
        auto centre = static_cast<std::uint32_t>(m.vertices.size());
        Vec3 n{0, up ? 1.f : -1.f, 0};
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}, {1, 1, 1, 1}});
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                                  n,
                                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)},
                                  {1, 1, 1, 1}});
        }
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = centre + 1 + s, b = a + 1;
            if (up) {
                for (std::uint32_t i : {centre, b, a}) m.indices.push_back(i);
            } else {
                for (std::uint32_t i : {centre, a, b}) m.indices.push_back(i);
            }
        }
    }
};

/// Flat shapes in the plane z = `z`, facing -z (the camera's side of the wall), for the badges' glyphs.
struct FlatBuilder {
    Mesh& m;
    float z;
    Vec4 color;
    /// A convex polygon; its winding is made the one a face towards -z needs, whatever order it comes in.
    void polygon(const std::vector<Vec2>& points) {
        float area = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 a = points[i], b = points[(i + 1) % points.size()];
            area += a.x * b.y - b.x * a.y;
        }
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vec2& p : points) m.vertices.push_back({{p.x, p.y, z}, {0, 0, -1}, {0, 0}, color});
        const auto n = static_cast<std::uint32_t>(points.size());
        for (std::uint32_t i = 1; i + 1 < n; ++i) {
            // Seen from -z, clockwise in x and y is the front (as mesh/quad has it).
            if (area > 0) {
                for (std::uint32_t k : {0u, i + 1, i}) m.indices.push_back(base + k);
            } else {
                for (std::uint32_t k : {0u, i, i + 1}) m.indices.push_back(base + k);
            }
        }
    }
    void dot(Vec2 c, float radius) {
        std::vector<Vec2> points;
        for (int i = 0; i < 10; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 10;
            points.push_back(c + radius * Vec2{std::cos(a), std::sin(a)});
        }
        polygon(points);
    }
    /// A stroke of the given width along a polyline, with round joints and ends.
    void stroke(const std::vector<Vec2>& line, float width) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec2 a = line[i], b = line[i + 1], d = b - a;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len <= 0) continue;
            const Vec2 side = Vec2{-d.y, d.x} * (width / 2 / len);
            polygon({a - side, a + side, b + side, b - side});
        }
        for (const Vec2& p : line) dot(p, width / 2);
    }
    /// Points on a circle from angle a0 to a1 (degrees, counter-clockwise when a1 > a0).
    static std::vector<Vec2> arc(Vec2 c, float radius, float a0, float a1) {
        std::vector<Vec2> points;
        const int steps = std::max(2, static_cast<int>(std::abs(a1 - a0) / 15));
        for (int i = 0; i <= steps; ++i) {
            const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
            points.push_back(c + radius * Vec2{std::cos(a), std::sin(a)});
        }
        return points;
    }
};

/// The strokes of a digit in a box 0.5 wide and 0.8 high around the origin, y up.
std::vector<std::vector<Vec2>> digitStrokes(int digit) {
    using B = FlatBuilder;
    auto join = [](std::vector<Vec2> a, const std::vector<Vec2>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    switch (digit) {
        case 1:
            return {{{-0.13f, 0.26f}, {0.04f, 0.4f}, {0.04f, -0.4f}}};
        case 2:
            return {join(B::arc({0, 0.19f}, 0.21f, 160, -35), {{-0.23f, -0.4f}, {0.24f, -0.4f}})};
        case 3:
            return {B::arc({0, 0.2f}, 0.19f, 150, -90), B::arc({0, -0.18f}, 0.22f, 90, -150)};
        case 4:
            return {{{0.1f, 0.4f}, {-0.24f, -0.14f}, {0.25f, -0.14f}}, {{0.1f, 0.4f}, {0.1f, -0.4f}}};
        case 5:
            return {join({{0.22f, 0.4f}, {-0.18f, 0.4f}, {-0.21f, 0.03f}}, B::arc({0, -0.16f}, 0.24f, 128, -145))};
        case 6:
            return {B::arc({0, -0.16f}, 0.22f, 0, 360), {{-0.22f, -0.14f}, {-0.12f, 0.2f}, {0.12f, 0.4f}}};
        case 7:
            return {{{-0.24f, 0.4f}, {0.24f, 0.4f}, {-0.04f, -0.4f}}};
        case 8:
            return {B::arc({0, 0.21f}, 0.18f, 0, 360), B::arc({0, -0.18f}, 0.22f, 0, 360)};
        case 9:
            return {B::arc({0, 0.16f}, 0.22f, 0, 360), {{0.22f, 0.14f}, {0.12f, -0.2f}, {-0.12f, -0.4f}}};
        default:
            return {};
    }
}

std::shared_ptr<Mesh> makeBadge(int digit) {
    auto m = std::make_shared<Mesh>();
    if (digit == 0) return m;  // a cell without a multiplier shows nothing
    // A gold coin with a dark rim and "x" and the digit in bold strokes: reads as x2 .. x9 from afar.
    const Vec4 rim{0.12f, 0.09f, 0.05f, 1}, face{1, 0.8f, 0.22f, 1}, ink{0.1f, 0.07f, 0.04f, 1};
    Builder{*m}.box({0, 0, 0}, {0.5f, 0.5f, 0.03f}, rim);
    FlatBuilder{*m, -0.035f, face}.polygon({{-0.44f, -0.44f}, {-0.44f, 0.44f}, {0.44f, 0.44f}, {0.44f, -0.44f}});
    FlatBuilder glyphs{*m, -0.045f, ink};
    // The "x" sits on the digit's baseline, a lower-case letter's height.
    const float x = -0.2f, base = -0.27f, half = 0.1f;
    glyphs.stroke({{x - half, base}, {x + half, base + 2 * half}}, 0.08f);
    glyphs.stroke({{x - half, base + 2 * half}, {x + half, base}}, 0.08f);
    for (std::vector<Vec2> line : digitStrokes(digit)) {
        for (Vec2& p : line) p = Vec2{0.14f, 0} + p * 0.68f;
        glyphs.stroke(line, 0.1f);
    }
    return m;
}

std::shared_ptr<Mesh> make(const std::string& name) {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    if (name == "mesh/cube") {
        b.box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    } else if (name == "mesh/plane") {  // 10 x 10 in x and z, facing up
        b.quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    } else if (name == "mesh/quad") {  // 1 x 1 in x and y, facing -z (towards a camera looking along +z)
        b.quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
        for (auto& v : m->vertices) v.uv = {v.position.x + 0.5f, v.position.y + 0.5f};
    } else if (name == "mesh/sphere") {  // radius 0.5
        b.lathe(10, 16, [](float t) {
            float a = kPi * (t - 0.5f);
            return Vec4{0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a)};
        });
    } else if (name == "mesh/cylinder") {  // radius 0.5, height 2
        b.lathe(1, 16, [](float t) { return Vec4{0.5f, -1 + 2 * t, 1, 0}; });
        b.disc(1, 0.5f, 16, true);
        b.disc(-1, 0.5f, 16, false);
    } else if (name == "mesh/capsule") {  // radius 0.5, height 2 overall
        b.lathe(10, 12, [](float t) {
            // 0..0.4 lower cap, 0.4..0.6 the straight part, 0.6..1 upper cap.
            if (t < 0.4f) {
                float a = kPi / 2 * (t / 0.4f - 1);
                return Vec4{0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a), std::cos(a), std::sin(a)};
            }
            if (t <= 0.6f) return Vec4{0.5f, -0.5f + (t - 0.4f) / 0.2f, 1, 0};
            float a = kPi / 2 * ((t - 0.6f) / 0.4f);
            return Vec4{0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), std::cos(a), std::sin(a)};
        });
    } else if (name.rfind("mesh/badge-", 0) == 0 && name.size() == 12 && name[11] >= '0' && name[11] <= '9') {
        m = makeBadge(name[11] - '0');
    } else {
        return nullptr;
    }
    m->path = name;
    m->computeBounds();
    return m;
}

}  // namespace

std::uint64_t Mesh::nextId() {
    static std::uint64_t next = 0;
    return ++next;
}

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3{0};
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::vector<std::string> Mesh::builtinNames() {
    std::vector<std::string> names{"mesh/cube",   "mesh/plane",   "mesh/quad",
                                   "mesh/sphere", "mesh/capsule", "mesh/cylinder"};
    for (int d = 0; d <= 9; ++d) names.push_back("mesh/badge-" + std::to_string(d));
    return names;
}

std::shared_ptr<Mesh> Mesh::builtin(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto m = make(path);
    if (m) cache.emplace(path, m);
    return m;
}

}  // namespace host
