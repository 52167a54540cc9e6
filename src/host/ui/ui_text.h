// UiText: a text label drawn from DejaVu Sans Bold, rasterised at the window's pixel size so it stays crisp.
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

enum class TextAlign { Left, Center, Right };

class UiText : public Component {
public:
    /// Font size in reference pixels.
    float fontSize = 64;
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    /// Outline width in reference pixels (0: none), drawn in outlineColor.
    float outline = 0;
    Color outlineColor{0, 0, 0, 1};

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    static void declare(Fields<UiText>& f);

private:
    std::string text_;
};

}  // namespace host
