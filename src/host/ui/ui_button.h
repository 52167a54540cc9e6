// UiButton: calls a declared method ("StartLevel") of a component on its target entity when clicked: pressed
// and released inside its rect, or Return pressed while it is the screen's main button (pressOnReturn). The
// entity's UiImage, if any, is its face and is tinted while pressed.
#pragma once

#include <string>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class UiButton : public Component {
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

    /// Calls the method now; false (with one log line) when no such component or method is found.
    bool click();
    /// The component the click goes to; null when the target has none that declares the method.
    Component* receiver() const;
    /// Why there is no receiver, for messages.
    std::string missingReceiver() const;
    bool pressed() const { return pressed_; }

    static void declare(Fields<UiButton>& f);
    void onFrame() override;

private:
    bool pressed_ = false;
};

}  // namespace host
