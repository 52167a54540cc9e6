// UiPauseScreen: the resume button's call; see ui_pause_screen.h.
#include "host/ui/ui_pause_screen.h"

#include "host/core/scene.h"
#include "host/ui/ui_layer.h"

namespace host {

void UiPauseScreen::declare(Fields<UiPauseScreen>& f) { f.method("Resume", &UiPauseScreen::Resume); }

void UiPauseScreen::Resume() {
    ui::requestResume(scene());
    entity().setActive(false);
}

}  // namespace host
