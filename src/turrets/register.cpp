// Registration of the turret components; see register.h.
#include "turrets/register.h"

#include "host/core/fields.h"
#include "turrets/test_level_start.h"
#include "turrets/turret.h"
#include "turrets/turret_rules.h"

namespace game {

void registerTurretsComponents() {
    host::Registry& r = host::registry();
    r.add<Turret>("Turret");
    r.add<TestLevelStart>("TestLevelStart");
    // A turret that could not aim, draw its laser or fire never starts: the loader reports each broken rule.
    r.addSceneCheck("turrets", checkTurrets);
}

}  // namespace game
