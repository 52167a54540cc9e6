// EnemyGhost: the re-pick request entry point; see enemy_ghost.h.
#include "shapes/enemy_ghost.h"

namespace game {

void EnemyGhost::PickTargetMethod() { ++PickRequests; }

void EnemyGhost::declare(host::Fields<EnemyGhost>& f) { f.method("PickTargetMethod", &EnemyGhost::PickTargetMethod); }

}  // namespace game
