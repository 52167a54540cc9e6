// UiPauseScreen: marks the screen shown while the game is paused. The window's input step shows it when it
// pauses and hides it when the pause ends; its resume button calls Resume.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class UiPauseScreen : public Component {
public:
    /// Ends the pause (from the next frame's input step) and hides the screen. Bound to the resume button.
    void Resume();

    static void declare(Fields<UiPauseScreen>& f);
};

}  // namespace host
