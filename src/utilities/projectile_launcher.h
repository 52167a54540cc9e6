// ProjectileLauncher: fires a projectile template at a target on a timer, from its own position, facing the target,
// giving each projectile the target and the flight type (a Catapult one is set to launch on its first frame).
// It stops once the target is gone.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "utilities/projectile.h"

namespace game {

class ProjectileLauncher : public host::Component {
public:
    /// A template whose root carries a Projectile and a trigger collider (and, for Catapult, a Rigidbody).
    host::TemplateRef ProjectileTemplate;
    host::Ref<host::Entity> Target;
    TurretType FlightType = TurretType::Single;
    /// Seconds before the first launch.
    float InitialDelay = 0;
    /// Seconds between launches.
    float LaunchInterval = 2;

    static void declare(host::Fields<ProjectileLauncher>& f);
    void onCreate() override;

    /// Spawns one projectile now (nothing when the target is gone); the timer calls it.
    void Launch();

private:
    host::Task WaitForLaunch(float seconds);
};

}  // namespace game
