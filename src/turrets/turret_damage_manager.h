// TurretDamageManager: a turret's damage zone. A trigger collider on the turret's entity or below it that counts
// the opposing side's live stickmen inside it on every physics step and hands the count to its turret as the
// damage per tick.
#pragma once

#include <vector>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace host {
class Collider;
}

namespace game {

class Turret;

class TurretDamageManager : public host::Component {
public:
    /// Finds the turret on the zone's entity or its nearest ancestor.
    void onFirstFrame() override;
    /// Empties the list; this step's overlap events refill it.
    void onPhysicsTick() override;
    void onOverlapBegin(host::Collider& other) override;
    void onOverlapStay(host::Collider& other) override;
    /// Hands the latest step's count to the turret.
    void onFrame() override;

    /// Attackers counted in the latest physics step.
    int attackers() const { return static_cast<int>(stikmanColliders.size()); }

private:
    void Admit(host::Collider& other);

    /// The first collider of each attacking stickman found in the current physics step (references only).
    std::vector<host::Ref<host::Collider>> stikmanColliders;
    host::Ref<Turret> turret;
};

}  // namespace game
