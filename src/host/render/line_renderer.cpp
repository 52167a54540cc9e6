// LineRenderer: indexed points and their world positions; see line_renderer.h.
#include "host/render/line_renderer.h"

#include "host/core/entity.h"
#include "host/core/log.h"

namespace host {

// A negative count is clamped to 0 before the cast, because -1 as a size_t would request an
// enormous vector.
void LineRenderer::setPositionCount(int count) { points.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::setPosition(int index, Vec3 point) {
    if (index < 0 || index >= positionCount()) {
        // On an empty list the printed range reads 0..-1, as positionCount() is 0.
        logError("LineRenderer on '" + entity().name() + "': point index " + std::to_string(index) + " is outside 0.." +
                 std::to_string(positionCount() - 1));
        return;
    }
    points[static_cast<std::size_t>(index)] = point;
}

Vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3{0};
    return points[static_cast<std::size_t>(index)];
}

std::vector<Vec3> LineRenderer::worldPoints() const {
    std::vector<Vec3> out;
    worldPoints(out);
    return out;
}

// The out argument must not be this object's own points, since clearing it first would leave
// nothing to copy or transform.
void LineRenderer::worldPoints(std::vector<Vec3>& out) const {
    out.clear();
    if (useWorldSpace) {
        out.insert(out.end(), points.begin(), points.end());
        return;
    }
    const glm::mat4 m = entity().worldMatrix();
    // The w of 1 lets the matrix's translation apply; with 0 the points would only be rotated and
    // scaled.
    for (Vec3 p : points) out.push_back(Vec3(m * glm::vec4(p, 1.0f)));
}

void LineRenderer::declare(Fields<LineRenderer>& f) {
    declareRenderer(f);
    HOST_FIELD(f, points);
    HOST_FIELD(f, width, atLeast(0));
    HOST_FIELD(f, useWorldSpace);
}

}  // namespace host
