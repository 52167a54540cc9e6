// UiPauseScreen: marks the screen shown while the game is paused. The window's input step shows it when it
// pauses and hides it when the pause ends; its buttons call Resume, Restart and Quit. The quit button shows only
// where the program can end itself (World::canQuit: not in a browser's page).
// An on-screen pause button (a phone has no Escape key) calls Pause.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace host {

class UiPauseScreen final : public Component {
public:
    /// The button that ends the program; hidden where the program cannot end itself. Optional.
    Ref<Entity> quitButton;

    /// Ends the pause (from the next frame's input step) and hides the screen. Bound to the resume button.
    void Resume();
    /// Loads the active scene afresh; the load ends the pause. Bound to the restart button.
    void Restart();
    /// Asks the main loop to end, where the program can end itself. Bound to the quit button.
    void Quit();

    /// Hides the quit button where there is nothing to quit to.
    void onCreate() override;
    /// Pauses the game from the next frame's input step, unless a start, win or lose screen is waiting.
    void Pause();

    static void declare(Fields<UiPauseScreen>& f);
};

}  // namespace host
