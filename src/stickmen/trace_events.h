// The stickmen: the trace events this module writes, their fields and who writes them (see host/core/trace_events.h).
// registerStickmenComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

// Describes the events that trace a fighting stickman from its payout to its removal. Each
// constant pairs an event name with a text of its fields and its writer, and the writing code
// names the constant as a template argument. The field texts are plain strings, so a field renamed
// at the writer has to be renamed here too.
inline constexpr host::TraceEventType stickmen{"stickmen", "side, cell, count (1, or the cell's multiplier)",
                                               "StickmanSpawner"};
// Follows the stickmen event of the same multiplier cell. Here amount is the raw multiplyAmount,
// while count is at least 1: an amount of 0 is traced as count 1, amount 0.
inline constexpr host::TraceEventType multiplier_paid{"multiplier_paid", "side, cell, amount", "StickmanSpawner"};
inline constexpr host::TraceEventType stickman_landed{"stickman_landed", "side, id (the stickman's entity id)",
                                                      "StickmanController, at its landing step"};
inline constexpr host::TraceEventType stickman_registered{
    "stickman_registered", "side, id, by (`ground`, `trigger`: an \"AddToTargetListTrigger\" volume)",
    "StickmanController"};
// Needs no side field, as the two field names tell the sides apart.
inline constexpr host::TraceEventType stickman_paired{"stickman_paired", "enemy, friendly (ids)",
                                                      "StickmanController, when an enemy chooses its opponent"};
inline constexpr host::TraceEventType stickman_retargeted{
    "stickman_retargeted",
    "side, id, target (`enemy_castle`, `friendly_castle`, `stickman`, `none`), opponent (id, for a stickman)",
    "StickmanController, when a set target changes"};
inline constexpr host::TraceEventType stickman_staged{
    "stickman_staged", "side, id, x, y, z (the attacking position drawn)",
    "StickmanController, on entering the \"StickmanSorting\" trigger"};
inline constexpr host::TraceEventType stickman_killed{"stickman_killed",
                                                      "side, id, cause (`contact`, `level_end`, `call`)",
                                                      "StickmanController, at each death (both of a pair)"};
inline constexpr host::TraceEventType stickman_faded{"stickman_faded", "side, id",
                                                     "StickmanController, when its fade ends and it is destroyed"};
// The id is stored by watchRemoval while the entity still exists; a stickman handed over with
// tracing off is not watched and gets no such event.
inline constexpr host::TraceEventType stickman_removed{
    "stickman_removed", "side, id", "TargetManager, in the first frame after the faded stickman's entity has gone"};

// A new event needs an entry here as well as its constant.
inline constexpr const host::TraceEventType* kStickmenEvents[] = {
    &stickmen,        &multiplier_paid, &stickman_landed, &stickman_registered, &stickman_paired, &stickman_retargeted,
    &stickman_staged, &stickman_killed, &stickman_faded,  &stickman_removed};

}  // namespace game::events
