// LevelButton: one level of the level-select screen. Shows the level's number and its best stars, takes taps only
// once the player has reached the level, and loads its scene when pressed. Sits beside the UiButton (which calls
// Play) and the UiImage of the button's face.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace host {
class UiText;
}

namespace game {

class LevelButton : public host::Component {
public:
    /// Build index of the scene the button loads.
    int Level = 0;
    /// Shows the best stars ("★★☆"), or nothing while the level is locked; optional.
    host::Ref<host::UiText> StarsText;
    /// The face's colour for a level reached, for the level being played and for one not reached yet.
    host::Color ReachedColor{0.27f, 0.31f, 0.43f, 1};
    host::Color CurrentColor{0.98f, 0.78f, 0.2f, 1};
    host::Color LockedColor{0.16f, 0.17f, 0.21f, 0.8f};

    /// Loads the level's scene when the player has reached it. Bound to the button.
    void Play();
    /// Whether the player has reached the level (from the settings store).
    bool Reached() const;

    /// Shows the stored progress; a button for a scene the build does not have hides itself.
    void onFirstFrame() override;
    /// Shows it again when it changes (a win while the screen is open elsewhere).
    void onFrame() override;

    static void declare(host::Fields<LevelButton>& f);

private:
    void Refresh();
    int shownStars = -1;
    int shownReached = -1;
};

}  // namespace game
