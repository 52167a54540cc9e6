// Registration of the Animator component.
#include "host/animation/animation.h"

#include <sstream>

#include "host/animation/animator.h"
#include "host/core/fields.h"

namespace host::animation {

std::string unreachableEvents(const Animator& animator) {
    const AnimatorControllerRef& controller = animator.controller();
    if (!controller) return {};
    auto reachable = [&](const std::string& method) {
        for (const Entity* e = &animator.entity(); e; e = e->parentPtr())
            for (const auto& c : e->components()) {
                const Component& comp = *c;
                const TypeInfo* type = registry().find(typeid(comp));
                if (type && type->method(method)) return true;
            }
        return false;
    };
    std::ostringstream out;
    for (const AnimatorState& state : controller->states)
        for (const AnimationEvent& event : state.clip.events) {
            if (reachable(event.method)) continue;
            out << (out.tellp() > 0 ? "; " : "") << "controller '" << controller->path << "' calls '" << event.method
                << "' (state '" << state.name << "' at " << event.time << " s), which no component of '"
                << animator.entity().name() << "' or its parents declares";
        }
    return out.str();
}

void registerComponents() {
    registry().add<Animator>("Animator");
    // An animation event that calls a method nobody declares is a content error, found in the template or scene
    // file that writes the animator (its receivers are looked for within that file's hierarchy).
    registry().addComponentCheck<Animator>(
        "animation events", [](const Animator& animator, std::vector<SceneIssue>& issues) {
            if (std::string problem = unreachableEvents(animator); !problem.empty())
                issues.push_back({Ref<Component>(const_cast<Animator&>(animator)), "controller", std::move(problem)});
        });
}

}  // namespace host::animation
