// TurretExplosion: on the debris a fallen turret leaves behind; on its first frame it pushes every rigid-body
// piece on its entity and below away from a point just under the entity, jittered so no two fallen turrets look
// alike.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace game {

class TurretExplosion : public host::Component {
public:
    /// Strength of the burst on each piece (a force, falling linearly to 0 at 10 world units).
    float ExplosionForce = 0;

    /// Bursts the pieces, once.
    void onFirstFrame() override;

    static void declare(host::Fields<TurretExplosion>& f);

private:
    void Explode();
};

}  // namespace game
