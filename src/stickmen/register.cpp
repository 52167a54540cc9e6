// Registration of the stickman components.
#include "stickmen/register.h"

#include "host/core/fields.h"
#include "stickmen/replaced_dummy_stickman.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickmen_catcher.h"
#include "stickmen/stickman_spawner.h"

namespace game {

void registerStickmenComponents() {
    host::registry().add<StickmanSpawner>("StickmanSpawner");
    host::registry().add<ShootableStickman>("ShootableStickman");
    host::registry().add<ReplacedDummyStickman>("ReplacedDummyStickman");
    host::registry().add<SpecialStickmenCatcher>("SpecialStickmenCatcher");
}

}  // namespace game
