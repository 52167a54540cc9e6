// LineRenderer: a polyline through indexed points, drawn as a camera-facing strip with its first material.
#pragma once

#include <vector>

#include "host/render/renderer.h"

namespace host {

class LineRenderer : public Renderer {
public:
    /// The points, in world space (or the entity's local space when useWorldSpace is false).
    std::vector<Vec3> points;
    /// Strip width in world units.
    float width = 0.1f;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(points.size()); }
    /// Grows (with zero points) or shrinks the point list.
    void setPositionCount(int count);
    /// Point at index; out-of-range indices are ignored with one log line, never written past the end.
    void setPosition(int index, Vec3 point);
    /// Point at index; zero for an out-of-range index.
    Vec3 position(int index) const;
    /// Points in world space, whatever useWorldSpace says.
    std::vector<Vec3> worldPoints() const;
    /// The same into out (cleared first), so a caller that keeps out allocates nothing once it has grown.
    void worldPoints(std::vector<Vec3>& out) const;

    static void declare(Fields<LineRenderer>& f);
};

}  // namespace host
