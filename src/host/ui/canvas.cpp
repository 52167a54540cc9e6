// Canvas: the reference size and how it scales to the window; see canvas.h.
#include "host/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace host {

void Canvas::declare(Fields<Canvas>& f) {
    HOST_FIELD(f, referenceWidth, atLeast(1));
    HOST_FIELD(f, referenceHeight, atLeast(1));
    HOST_FIELD(f, match, between(0, 1));
    HOST_FIELD(f, fitWidth, atLeast(0));
    HOST_FIELD(f, fitHeight, atLeast(0));
    HOST_FIELD(f, sortOrder);
}

float Canvas::scaleFor(float w, float h) const {
    if (w <= 0 || h <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 1;
    float m = std::clamp(match, 0.f, 1.f);
    // Blending in log space keeps a window twice as wide and half as tall at the same scale.
    float lw = std::log2(w / referenceWidth), lh = std::log2(h / referenceHeight);
    float scale = std::exp2(lw + (lh - lw) * m);
    if (fitWidth > 0) scale = std::min(scale, w / fitWidth);
    if (fitHeight > 0) scale = std::min(scale, h / fitHeight);
    return scale;
}

}  // namespace host
