// The turrets: the trace events this module writes, their fields and who writes them (see host/core/trace_events.h).
// registerTurretsComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

// Describes the events Turret writes, from its shots and damage to the fall that can decide the
// level. registerTurretsComponents() walks the array at the end, so an event left out of it is not
// added to the table.
inline constexpr host::TraceEventType turret_shot{
    "turret_shot", "side, kind (`stickman`: a shot stickman flew; `barrel`: the classic turret's barrel only)",
    "Turret, on every shot"};
// Also written when count is 0. Once the level has ended, hp stays the same whatever the count.
inline constexpr host::TraceEventType damage_tick{
    "damage_tick", "side, count (attackers the zone counted), hp (after the tick), pulse",
    "Turret, on every damage tick"};
// Here left is taken after the removal: the first of four blocks writes 3.
inline constexpr host::TraceEventType block_crumbled{
    "block_crumbled", "side, block (its entity's name), left (blocks still standing), hp", "Turret"};
inline constexpr host::TraceEventType turret_fallen{
    "turret_fallen", "side, hp, decided (whether this fall set the level's end flags)", "Turret, at its fall"};
// Written right after a turret_fallen whose decided is true.
inline constexpr host::TraceEventType level_outcome{"level_outcome",
                                                    "result (`won`, `lost`), by (the side of the turret that fell)",
                                                    "Turret, when its fall ends the level"};

inline constexpr const host::TraceEventType* kTurretsEvents[] = {&turret_shot, &damage_tick, &block_crumbled,
                                                                 &turret_fallen, &level_outcome};

}  // namespace game::events
