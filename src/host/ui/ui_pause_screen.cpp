// UiPauseScreen: the pause screen's buttons and the pause button's call; see ui_pause_screen.h.
#include "host/ui/ui_pause_screen.h"

#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/ui/ui_layer.h"

namespace host {

// Turns the pause screen's named calls into requests: pause and resume are left with the scene for
// the window's input step, while restart and quit act on the world.
void UiPauseScreen::declare(Fields<UiPauseScreen>& f) {
    HOST_FIELD(f, quitButton, optional);
    f.method("Resume", &UiPauseScreen::Resume)
        .method("Restart", &UiPauseScreen::Restart)
        .method("Quit", &UiPauseScreen::Quit)
        .method("Pause", &UiPauseScreen::Pause);
}

void UiPauseScreen::Pause() { ui::requestPause(scene()); }

void UiPauseScreen::onCreate() {
    // The field is optional, so an unset reference is tested before use.
    if (quitButton && !world().canQuit) quitButton->setActive(false);
}

void UiPauseScreen::Resume() {
    ui::requestResume(scene());
    // Hides the screen at once, while the pause itself lasts until the request is taken.
    entity().setActive(false);
}

void UiPauseScreen::Restart() {
    if (Trace& t = world().trace(); t.enabled()) t.event<events::restart>().field("index", world().activeSceneIndex());
    world().loadScene(world().activeSceneIndex());
}

void UiPauseScreen::Quit() {
    // Guards calls that reach this bound method without the hidden button.
    if (!world().canQuit) return;
    if (Trace& t = world().trace(); t.enabled()) t.event<events::quit>();
    world().quitRequested = true;
}

}  // namespace host
