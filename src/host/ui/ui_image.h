// UiImage: a coloured rectangle that can be partly filled (a status or health bar).
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

enum class FillMethod { Horizontal, Vertical, Radial };

class UiImage final : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Corner rounding, reference pixels.
    float rounding = 0;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Fill from the end instead of the start (right to left, top to bottom, counter-clockwise).
    bool fillFromEnd = false;

    /// Portion drawn, held within 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Clamps into 0..1; NaN counts as 0.
    void setFillAmount(float amount);

    static void declare(Fields<UiImage>& f);

private:
    float fillAmount_ = 1;
};

}  // namespace host
