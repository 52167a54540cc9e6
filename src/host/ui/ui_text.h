// UiText: a text label drawn from DejaVu Sans Bold, rasterised at the window's pixel size so it stays crisp.
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/input.h"

namespace host {

enum class TextAlign { Left, Center, Right };

class UiText final : public Component {
public:
    /// The text shown; a line break starts a new line.
    std::string text;
    /// Shown instead of `text` where the player plays with a touch screen (a hint that names keys has a touch
    /// twin); empty: `text` everywhere.
    std::string touchText;
    /// Font size in reference pixels.
    float fontSize = 64;
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    /// Outline width in reference pixels (0: none), drawn in outlineColor.
    float outline = 0;
    Color outlineColor{0, 0, 0, 1};

    /// The same as assigning `text`, for game code that reads better as a call.
    void setText(std::string value) { text = std::move(value); }

    /// What is shown for this input: touchText on a touch screen when there is one, else text.
    const std::string& shown(const InputState& input) const;

    static void declare(Fields<UiText>& f);
};

}  // namespace host
