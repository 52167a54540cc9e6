// EnemyGhost: the enemy's aiming marker. This first form only counts the re-pick requests that painted cells
// make; choosing and moving to a target arrives with the shapes work.
#pragma once

#include <cstdint>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace game {

class EnemyGhost : public host::Component {
public:
    /// How many times a cell has asked the marker to pick a new target since the scene started.
    std::int32_t PickRequests = 0;

    /// Asks the marker to choose its next target. For now it only records the request.
    void PickTargetMethod();

    static void declare(host::Fields<EnemyGhost>& f);
};

}  // namespace game
