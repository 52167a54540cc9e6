// Registration of the turret components; see register.h.
#include "turrets/register.h"

#include "host/core/fields.h"
#include "turrets/turret.h"

namespace game {

void registerTurretsComponents() {
    host::Registry& r = host::registry();
    r.add<Turret>("Turret");
}

}  // namespace game
