// ProjectileLauncher: the launch timer; see projectile_launcher.h.
#include "utilities/projectile_launcher.h"

#include "host/core/entity.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "utilities/trace_events.h"

namespace game {

void ProjectileLauncher::declare(host::Fields<ProjectileLauncher>& f) {
    HOST_FIELD(f, ProjectileTemplate);
    HOST_FIELD(f, Target);
    f.enumeration("FlightType", &ProjectileLauncher::FlightType,
                  {{"Single", TurretType::Single}, {"Dual", TurretType::Dual}, {"Catapult", TurretType::Catapult}});
    HOST_FIELD(f, InitialDelay, host::atLeast(0));
    HOST_FIELD(f, LaunchInterval, host::above(0));
    f.method("Launch", &ProjectileLauncher::Launch);
}

void ProjectileLauncher::onCreate() { startTask(WaitForLaunch(InitialDelay)); }

host::Task ProjectileLauncher::WaitForLaunch(float seconds) {
    co_await wait(seconds);
    if (!Target) co_return;
    Launch();
    startTask(WaitForLaunch(LaunchInterval));
}

void ProjectileLauncher::Launch() {
    if (!Target) return;
    // Facing the target: a homing shot starts on course, a straight one turns there itself anyway.
    const host::Vec3 from = entity().position();
    host::Ref<host::Entity> shot =
        scene().spawn(ProjectileTemplate, from, host::lookRotation(Target->position() - from));
    // The template check guarantees the component; fields set here are read on the projectile's first frame.
    game::Projectile& projectile = *shot->getComponent<game::Projectile>();
    projectile.target = Target;
    projectile.type = FlightType;
    if (FlightType == TurretType::Catapult) projectile.catapult = true;
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::projectile_launched>()
            .field("type", turretTypeName(FlightType))
            .field("launcher", entity().name())
            .field("target", Target->name());
}

}  // namespace game
