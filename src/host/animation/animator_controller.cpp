// AnimatorController: lookups by name; controller files are read by host/content (controller_file.cpp).
#include "host/animation/animator_controller.h"

#include <algorithm>

namespace host {

bool AnimatorTransition::leaves(int state) const {
    // An empty source list matches every state, even the transition's own target; pickTransition
    // handles that case itself.
    return from.empty() || std::find(from.begin(), from.end(), state) != from.end();
}

int AnimatorController::findParameter(std::string_view name) const {
    // If names repeat, the lowest index wins; parameterIndex checks for -1 before indexing.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    // An index of -1 must not reach `states`.
    return -1;
}

}  // namespace host
