// Multiplier: an authored multiplier amount that scene content may carry. The amount in play is the cell's own
// multiplyAmount; nothing in the game reads this component.
#pragma once

#include <cstdint>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace game {

class Multiplier : public host::Component {
public:
    /// Authored amount; kept for content, not read by the game.
    std::int32_t MultiplyAmount = 0;

    static void declare(host::Fields<Multiplier>& f);
};

}  // namespace game
