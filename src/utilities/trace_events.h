// The scene utilities: the trace events this module writes, their fields and who writes them (see
// host/core/trace_events.h). registerUtilitiesComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

inline constexpr host::TraceEventType projectile_launched{
    "projectile_launched", "type (`Single`, `Dual`, `Catapult`), launcher, target (entity names)",
    "ProjectileLauncher"};
inline constexpr host::TraceEventType projectile_knock_back{
    "projectile_knock_back", "type, entity (the \"Player\" pushed), pushed (horizontal distance)", "Projectile"};
inline constexpr host::TraceEventType projectile_blown_up{
    "projectile_blown_up", "type, cause (`target_gone`, `fell`, `timeout`, `player`, `called` from elsewhere)",
    "Projectile, once per `Explosion()` (two in a frame when it falls as its fuse runs out)"};

inline constexpr const host::TraceEventType* kUtilitiesEvents[] = {&projectile_launched, &projectile_knock_back,
                                                                   &projectile_blown_up};

}  // namespace game::events
