// Multiplier: field declaration; see multiplier.h.
#include "board/multiplier.h"

namespace game {

void Multiplier::declare(host::Fields<Multiplier>& f) { HOST_FIELD(f, MultiplyAmount); }

}  // namespace game
