// Registration of the turret components; see register.h.
#include "turrets/register.h"

#include "host/core/fields.h"
#include "turrets/trace_events.h"
#include "turrets/turret.h"
#include "turrets/turret_damage_manager.h"
#include "turrets/turret_explosion.h"
#include "turrets/turret_rules.h"

namespace game {

void registerTurretsComponents() {
    for (const host::TraceEventType* e : events::kTurretsEvents) host::traceEvents().add(*e);
    host::Registry& r = host::registry();
    r.add<Turret>("Turret");
    r.add<TurretDamageManager>("TurretDamageManager");
    r.add<TurretExplosion>("TurretExplosion");
    // A turret that could not aim, fire, take damage or fall never starts: the loader reports each broken rule.
    r.addSceneCheck("turrets", checkTurrets);
}

}  // namespace game
