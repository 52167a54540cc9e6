// UiButton: calls a declared method ("StartLevel") of a component on its target entity when clicked: pressed
// and released inside its rect, Return pressed while it has the keyboard focus or is the screen's main button
// (pressOnReturn), or Escape pressed while it is the screen's back button (pressOnEscape). Its face (the entity's
// rect) is tinted while the pointer is over it or it has the focus, and darker while it is held.
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class UiButton final : public Component {
public:
    /// Entity whose component is called.
    Ref<Entity> target;
    /// Type of the component to call ("LevelManager"); empty: the first component that declares the method.
    std::string component;
    /// Declared method to call.
    std::string method;
    /// Only interactable buttons take clicks.
    bool interactable = true;
    /// The screen's main button: Return presses it while it is shown (the topmost one when several are), and
    /// while it is shown the screen waits for the player, so Escape and focus loss do not pause over it.
    bool pressOnReturn = false;
    /// The screen's back button: Escape presses it while it is shown (the topmost one when several are); while
    /// it is shown the screen waits for the player too, so Escape goes to it instead of pausing.
    bool pressOnEscape = false;
    /// Tab and the arrow keys reach it; off for a button whose work a key does anyway (the pause button: Escape).
    bool keyboardFocus = true;
    /// Drawn over the face while the pointer is over the button or it has the keyboard focus.
    Color hoverTint{1, 1, 1, 0.22f};
    /// Drawn over the face while the button is held.
    Color pressedTint{0, 0, 0, 0.3f};
    /// The ring around a button with the keyboard focus.
    Color focusColor{1, 1, 1, 0.95f};

    /// Calls the method now; false (with one log line) when no such component or method is found.
    bool click();
    /// The component the click goes to; null when the target has none that declares the method.
    Component* receiver() const;
    /// Why there is no receiver, for messages.
    std::string missingReceiver() const;
    /// Held: the pointer went down on it and has not come up.
    bool pressed() const { return pressed_; }
    /// The pointer is over it (this frame's position).
    bool hovered() const { return hovered_; }
    /// It has the scene's keyboard focus (Tab and the arrow keys move it).
    bool focused() const;

    static void declare(Fields<UiButton>& f);
    void onFrame() override;

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace host
