// Registration of the scene utilities; see register.h.
#include "utilities/register.h"

#include "host/core/fields.h"
#include "utilities/camera_shake.h"
#include "utilities/content_checks.h"
#include "utilities/projectile.h"
#include "utilities/projectile_launcher.h"
#include "utilities/tile_me.h"
#include "utilities/trace_events.h"
#include "utilities/wasd_movement.h"

namespace game {

void registerUtilitiesComponents() {
    for (const host::TraceEventType* e : events::kUtilitiesEvents) host::traceEvents().add(*e);
    host::Registry& r = host::registry();
    r.add<TileMe>("TileMe");
    r.add<WASDMovement>("WASDMovement");
    r.add<Projectile>("Projectile");
    r.add<ProjectileLauncher>("ProjectileLauncher");
    r.add<CameraShake>("CameraShake");
    // A tiled surface without its renderer, or a projectile that cannot be hit or cannot fly, never starts.
    r.addSceneCheck("scene utilities", checkUtilitiesContent);
}

}  // namespace game
