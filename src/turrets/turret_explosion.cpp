// TurretExplosion: the debris' burst; see turret_explosion.h.
#include "turrets/turret_explosion.h"

#include "host/core/entity.h"
#include "host/core/random.h"
#include "host/physics/rigidbody.h"

namespace game {

// Pushes the debris pieces apart once, on the component's first frame, by giving each rigid body
// on the entity or below its own explosion force.
void TurretExplosion::declare(host::Fields<TurretExplosion>& f) { HOST_FIELD(f, ExplosionForce); }

void TurretExplosion::onFirstFrame() { Explode(); }

void TurretExplosion::Explode() {
    for (host::Ref<host::Rigidbody>& body : entity().getComponentsInChildren<host::Rigidbody>()) {
        const host::Vec3 p = entity().position();
        // Drawn inside the loop, so each piece gets its own centre, shifted in whole units along x
        // and z.
        const int dx = random().range(-2, 2);
        const int dz = random().range(-2, 2);
        body->addExplosionForce(ExplosionForce,
                                host::Vec3(p.x + static_cast<float>(dx), p.y - 0.5f, p.z + static_cast<float>(dz)), 10,
                                0, host::ForceMode::Force);
    }
}

}  // namespace game
