// UiButton: click detection from the frame's pointer and dispatch to a declared method; see ui_button.h.
#include "host/ui/ui_button.h"

#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/ui/ui_layer.h"

namespace host {

// Turns the frame's keys and pointer into at most one call of a named method on the target entity.
// onFrame tries the keys first and the pointer after them, and both end in click(), which looks
// the receiver up afresh each time, so a change of target or method counts from the next click.
void UiButton::declare(Fields<UiButton>& f) {
    HOST_FIELD(f, target);
    HOST_FIELD(f, component);
    HOST_FIELD(f, method);
    HOST_FIELD(f, interactable);
    HOST_FIELD(f, pressOnReturn);
    HOST_FIELD(f, pressOnEscape);
    HOST_FIELD(f, keyboardFocus);
    HOST_FIELD(f, hoverTint);
    HOST_FIELD(f, pressedTint);
    HOST_FIELD(f, focusColor);
}

bool UiButton::focused() const {
    Scene* s = entity().scene();
    return s && ui::focusedButton(*s) == this;
}

Component* UiButton::receiver() const {
    Entity* t = target.get();
    if (!t) return nullptr;
    for (auto& c : t->components()) {
        if (!component.empty() && c->typeName() != component) continue;
        const Component& comp = *c;
        // typeid of a reference gives the object's dynamic type, which is what the lookup needs.
        const TypeInfo* type = registry().find(typeid(comp));
        if (type && type->method(method)) return c.get();
    }
    return nullptr;
}

std::string UiButton::missingReceiver() const {
    const Entity* t = target.get();
    if (!t) return "its target entity is gone";
    return "no component " + (component.empty() ? std::string() : "'" + component + "' ") + "on '" + t->name() +
           "' declares the method '" + method + "'";
}

bool UiButton::click() {
    Component* c = receiver();
    if (!c) {
        logError("UiButton on '" + entity().name() + "': " + missingReceiver());
        return false;
    }
    if (Trace& t = world().trace(); t.enabled())
        t.event<events::button>().field("name", entity().name()).field("method", method);
    // The call may destroy things or load a scene; both are deferred, so this entity stays valid.
    Scene::invoke(*c, method.c_str(), [&] { invokeMethod(*c, method); });
    return true;
}

void UiButton::onFrame() {
    const InputState& in = input();
    if (!interactable) {
        // Dropping the hold here keeps a release from firing if the button becomes interactable
        // again in mid-press.
        pressed_ = hovered_ = false;
        return;
    }
    ui::updateFocus(scene());
    Vec2 size = ui::viewport(scene()).size;
    // The key is tested before the take call, since a successful take uses up the press for this
    // frame.
    if ((in.keyPressed(Key::Enter) && ui::takeReturnPress(scene(), *this)) ||
        (pressOnEscape && in.keyPressed(Key::Escape) && ui::takeEscapePress(scene(), *this))) {
        pressed_ = false;
        click();
        return;
    }
    auto rect = ui::layoutRect(entity(), size);
    bool inside = rect && rect->contains(in.pointer);
    hovered_ = inside;
    // This comes before the release check, so a press and release within one frame still click. A
    // press that began outside never fires.
    if (in.pointerPressed) pressed_ = inside;
    if (in.pointerReleased) {
        bool fire = pressed_ && inside;
        pressed_ = false;
        if (fire) click();
    }
}

}  // namespace host
