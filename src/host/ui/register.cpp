// Registers the UI components; see register.h.
#include "host/ui/register.h"

#include "host/core/scene.h"
#include "host/ui/canvas.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_pause_screen.h"
#include "host/ui/ui_rect.h"
#include "host/ui/ui_text.h"
#include "host/ui/ui_world_anchor.h"

namespace host::ui {

void registerComponents() {
    registry().add<Canvas>("Canvas");
    registry().add<UiRect>("UiRect");
    registry().add<UiImage>("UiImage");
    registry().add<UiText>("UiText");
    registry().add<UiButton>("UiButton");
    registry().add<UiWorldAnchor>("UiWorldAnchor");
    registry().add<UiPauseScreen>("UiPauseScreen");
    // A button bound to a method nobody declares is a content error, found when the scene loads.
    registry().addSceneCheck("button methods", [](const Scene& scene, std::vector<SceneIssue>& issues) {
        for (Component* c : scene.components())
            if (auto* button = dynamic_cast<UiButton*>(c); button && button->target && !button->receiver())
                issues.push_back({Ref<Component>(*button), "method", button->missingReceiver()});
    });
}

}  // namespace host::ui
