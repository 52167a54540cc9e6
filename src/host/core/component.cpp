// Component base: identity, the owner's world and the shortcuts game code calls; see component.h.
#include "host/core/component.h"

#include "host/core/fields.h"
#include "host/core/world.h"

namespace host {

namespace {
// Both constructors draw from this counter, so a copy gets an id of its own and never its
// source's.
std::uint64_t nextComponentId = 1;
}

Component::Component() : id_(nextComponentId++) {}
// The parameter is unnamed because nothing is read from it: owner, anchor and hook flags take
// their in-class defaults, so a clone starts unowned with no hook run.
Component::Component(const Component&) : id_(nextComponentId++) {}
Component::~Component() = default;

Entity& Component::entity() const {
    // scene(), world(), time() and the other shortcuts pass through here, so they throw in a
    // component's constructor, before addComponent sets the owner.
    if (!owner_) throw MissingReference("component is not on an entity");
    return *owner_;
}
Ref<Entity> Component::entityRef() const { return Ref<Entity>(owner_); }

Scene& Component::scene() const {
    Scene* s = entity().scene();
    if (!s) throw MissingReference("component is not in a scene");
    return *s;
}
World& Component::world() const { return scene().world(); }

std::string Component::typeName() const { return detail::readableTypeName(typeid(*this)); }

const Time& Component::time() const { return world().time(); }
float Component::delta() const { return world().time().delta; }
Random& Component::random() const { return world().random(); }
const InputState& Component::input() const { return world().input(); }

void Component::startTask(Task task) { scene().tasks().start(*this, std::move(task)); }

}  // namespace host
