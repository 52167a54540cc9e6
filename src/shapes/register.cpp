// Registration of the shapes and aiming components; see register.h.
#include "shapes/register.h"

#include "host/core/fields.h"
#include "shapes/enemy_ghost.h"

namespace game {

void registerShapesComponents() { host::registry().add<EnemyGhost>("EnemyGhost"); }

}  // namespace game
