// UiRect: where a UI element sits, in reference pixels relative to its parent rect (or the canvas): an anchor
// point of the parent, an offset from it, a size and a pivot. y grows downwards, like the screen.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

/// A rectangle in window pixels, origin top left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class UiRect final : public Component {
public:
    /// Point of the parent rect the element hangs from, 0..1 each (0, 0 top left; 0.5, 0.5 centre).
    float anchorX = 0.5f, anchorY = 0.5f;
    /// Offset of the pivot from the anchor point, reference pixels.
    float x = 0, y = 0;
    /// Size, reference pixels. A size of 0 on an axis stretches to the parent on that axis.
    float width = 100, height = 100;
    /// Point of the element placed at anchor + offset, 0..1 each.
    float pivotX = 0.5f, pivotY = 0.5f;

    static void declare(Fields<UiRect>& f);
};

}  // namespace host
