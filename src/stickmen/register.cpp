// Registration of the stickman components and their content rules.
#include "stickmen/register.h"

#include "host/core/fields.h"
#include "stickmen/replaced_dummy_stickman.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickman_controller.h"
#include "stickmen/stickman_rules.h"
#include "stickmen/stickmen_catcher.h"
#include "stickmen/stickman_spawner.h"
#include "stickmen/target_manager.h"

namespace game {

void registerStickmenComponents() {
    host::Registry& r = host::registry();
    r.add<StickmanSpawner>("StickmanSpawner");
    r.add<ShootableStickman>("ShootableStickman");
    r.add<ReplacedDummyStickman>("ReplacedDummyStickman");
    r.add<SpecialStickmenCatcher>("SpecialStickmenCatcher");
    r.add<TargetManager>("TargetManager");
    r.add<StickmanController>("StickmanController");
    // A stickman that could not land, animate, move or be told apart from its opponents never starts.
    r.addSceneCheck("stickmen", checkStickmen);
}

}  // namespace game
