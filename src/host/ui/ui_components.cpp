// Field declarations and small behaviour of UiRect, UiImage, UiText and UiWorldAnchor.
#include <cmath>

#include "host/ui/ui_image.h"
#include "host/ui/ui_rect.h"
#include "host/ui/ui_text.h"
#include "host/ui/ui_world_anchor.h"

namespace host {

// Declares the fields that content may set on the UI components, with their lower bounds, ranges
// and enum names, and holds two small rules: clamping the fill and choosing the text for touch
// screens. Width and height may be 0 because the layout reads 0 as the parent's size.
void UiRect::declare(Fields<UiRect>& f) {
    HOST_FIELD(f, anchorX);
    HOST_FIELD(f, anchorY);
    HOST_FIELD(f, x);
    HOST_FIELD(f, y);
    HOST_FIELD(f, width, atLeast(0));
    HOST_FIELD(f, height, atLeast(0));
    HOST_FIELD(f, pivotX);
    HOST_FIELD(f, pivotY);
}

// Infinities end at 0 or 1 like other values out of range; 1.3 becomes 1 and -0.2 becomes 0.
void UiImage::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : std::fmin(1.f, std::fmax(0.f, amount));
}

void UiImage::declare(Fields<UiImage>& f) {
    HOST_FIELD(f, color);
    HOST_FIELD(f, rounding, atLeast(0));
    // Private so it stays within 0..1, hence under another member name than the macro could write.
    f.field("fillAmount", &UiImage::fillAmount_, between(0, 1));
    f.enumeration(
        "fillMethod", &UiImage::fillMethod,
        {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial", FillMethod::Radial}});
    HOST_FIELD(f, fillFromEnd);
}

// An empty touchText falls back to text. The reference points into this component, so it must not
// outlive it.
const std::string& UiText::shown(const InputState& input) const {
    return input.touchScreen && !touchText.empty() ? touchText : text;
}

void UiText::declare(Fields<UiText>& f) {
    HOST_FIELD(f, text);
    HOST_FIELD(f, touchText);
    HOST_FIELD(f, fontSize, atLeast(1));
    HOST_FIELD(f, color);
    f.enumeration("align", &UiText::align,
                  {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
    HOST_FIELD(f, outline, atLeast(0));
    HOST_FIELD(f, outlineColor);
}

void UiWorldAnchor::declare(Fields<UiWorldAnchor>& f) {
    HOST_FIELD(f, target, optional);
    HOST_FIELD(f, offset);
    HOST_FIELD(f, hideBehindCamera);
}

}  // namespace host
