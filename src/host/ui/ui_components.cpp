// Field declarations and small behaviour of UiRect, UiImage, UiText and UiWorldAnchor.
#include <cmath>

#include "host/ui/ui_image.h"
#include "host/ui/ui_rect.h"
#include "host/ui/ui_text.h"
#include "host/ui/ui_world_anchor.h"

namespace host {

void UiRect::declare(Fields<UiRect>& f) {
    f.field("anchorX", &UiRect::anchorX)
        .field("anchorY", &UiRect::anchorY)
        .field("x", &UiRect::x)
        .field("y", &UiRect::y)
        .field("width", &UiRect::width, atLeast(0))
        .field("height", &UiRect::height, atLeast(0))
        .field("pivotX", &UiRect::pivotX)
        .field("pivotY", &UiRect::pivotY);
}

void UiImage::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : std::fmin(1.f, std::fmax(0.f, amount));
}

void UiImage::declare(Fields<UiImage>& f) {
    f.field("color", &UiImage::color)
        .field("rounding", &UiImage::rounding, atLeast(0))
        .field("fillAmount", &UiImage::fillAmount_, between(0, 1))
        .enumeration("fillMethod", &UiImage::fillMethod,
                     {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                      {"Radial", FillMethod::Radial}})
        .field("fillFromEnd", &UiImage::fillFromEnd);
}

void UiText::declare(Fields<UiText>& f) {
    f.field("text", &UiText::text_)
        .field("fontSize", &UiText::fontSize, atLeast(1))
        .field("color", &UiText::color)
        .enumeration("align", &UiText::align,
                     {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}})
        .field("outline", &UiText::outline, atLeast(0))
        .field("outlineColor", &UiText::outlineColor);
}

void UiWorldAnchor::declare(Fields<UiWorldAnchor>& f) {
    f.field("target", &UiWorldAnchor::target, optional)
        .field("offset", &UiWorldAnchor::offset)
        .field("hideBehindCamera", &UiWorldAnchor::hideBehindCamera);
}

}  // namespace host
