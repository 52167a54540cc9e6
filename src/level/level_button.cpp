// LevelButton: a level of the level-select screen; see level_button.h.
#include "level/level_button.h"

#include <string>

#include "host/core/world.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_text.h"
#include "level/trace_events.h"
#include "level/ui_manager.h"

namespace game {

// Turns stored progress into the look and behaviour of one level-select button. Refresh runs on
// each frame tick, reads the best stars and reached state, and touches the button, face and star
// text only when either value changed. Play tests the reached state itself, so it does not rely on
// the button having been disabled.
void LevelButton::declare(host::Fields<LevelButton>& f) {
    HOST_FIELD(f, Level, host::atLeast(0));
    HOST_FIELD(f, StarsText, host::optional);
    HOST_FIELD(f, ReachedColor);
    HOST_FIELD(f, CurrentColor);
    HOST_FIELD(f, LockedColor);
    f.method("Play", &LevelButton::Play);
}

bool LevelButton::Reached() const { return UiManager::LevelReached(world().settings(), Level); }

void LevelButton::Play() {
    // Winning the last scene makes the index after it count as reached: with 5 scenes, stars on
    // scene 4 unlock index 5, so the scene count is checked too.
    if (!Reached() || Level >= world().sceneCount()) return;
    if (host::Trace& t = world().trace(); t.enabled()) t.event<events::level_chosen>().field("index", Level);
    world().loadScene(Level);
}

void LevelButton::onFirstFrame() {
    if (Level >= world().sceneCount()) {
        entity().setActive(false);
        return;
    }
    Refresh();
}

void LevelButton::onFrame() { Refresh(); }

void LevelButton::Refresh() {
    const int stars = UiManager::BestStars(world().settings(), Level);
    const int reached = Reached() ? 1 : 0;
    // Both shown values start at -1, which neither reading can return, so the first call gets past
    // this test.
    if (stars == shownStars && reached == shownReached) return;
    shownStars = stars;
    shownReached = reached;
    if (host::UiButton* button = entity().find<host::UiButton>()) button->interactable = reached != 0;
    if (host::UiImage* face = entity().find<host::UiImage>())
        face->color = !reached ? LockedColor : Level == world().activeSceneIndex() ? CurrentColor : ReachedColor;
    if (StarsText) {
        std::string text;
        // Two stars give two filled and one empty; a locked level sets an empty text.
        if (reached)
            for (int i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
        StarsText->setText(text);
    }
}

}  // namespace game
