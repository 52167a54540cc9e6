// AnimatorController: lookups by name; controller files are read by host/content (controller_file.cpp).
#include "host/animation/animator_controller.h"

#include <algorithm>

namespace host {

// Finds parameters and states by linear scan, and lists per state the transitions that can leave
// it, which Animator::pickTransition then walks.
bool AnimatorTransition::leaves(int state) const {
    return from.empty() || std::find(from.begin(), from.end(), state) != from.end();
}

void AnimatorController::indexTransitions() {
    // Run again after editing transitions: pickTransition only compares this size with the state
    // count, so it would follow stale lists.
    transitionsFrom.assign(states.size(), {});
    // Transitions form the outer loop to keep priority order: with 0 from any and 1 from state 2,
    // state 2 gets {0, 1}.
    for (std::size_t i = 0; i < transitions.size(); ++i)
        for (std::size_t state = 0; state < states.size(); ++state)
            if (transitions[i].leaves(static_cast<int>(state))) transitionsFrom[state].push_back(static_cast<int>(i));
}

int AnimatorController::findParameter(std::string_view name) const {
    // The first of duplicate names wins.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace host
