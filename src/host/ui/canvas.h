// Canvas: the root of a UI tree. Elements below it are laid out in reference pixels (1080 x 1920, portrait)
// and scaled to the window, so the UI keeps its proportions at any window size.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class Canvas final : public Component {
public:
    /// Reference size in pixels the content is authored for.
    float referenceWidth = 1080;
    float referenceHeight = 1920;
    /// 0 scales with the window's width, 1 with its height, in between blends the two (logarithmically).
    float match = 0.5f;
    /// Reference pixels that always fit in the window across and down (0: no such limit): where the blended
    /// scale would show less, the scale drops so that this much fits, and nothing laid out within it is cut.
    float fitWidth = 0;
    float fitHeight = 0;
    /// Draw order among canvases: higher draws on top.
    int sortOrder = 0;

    /// Window pixels per reference pixel for a window of the given size.
    float scaleFor(float windowWidth, float windowHeight) const;

    static void declare(Fields<Canvas>& f);
};

}  // namespace host
