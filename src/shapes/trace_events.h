// Shapes and aiming: the trace events this module writes, their fields and who writes them (see
// host/core/trace_events.h). registerShapesComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

// An inline constexpr object has one address in the whole program, so an event can serve as a
// reference template argument, as ShapeSpawner's traceShape takes it, and still be the object that
// kShapesEvents points to.
inline constexpr host::TraceEventType shape_drawn{
    "shape_drawn", "side, template (its content path), rotation (0, 90, 180 or 270 degrees about z)",
    "ShapeSpawner, at the start of each wait"};
inline constexpr host::TraceEventType shape_launched{"shape_launched", "side, template, rotation",
                                                     "ShapeSpawner, at each launch"};
// Cell and covers are board indexes, while blocks is a count; a shape that snapped to no cell is
// written with cell -1.
inline constexpr host::TraceEventType shape_landed{
    "shape_landed",
    "side, template, rotation, cell (board index it snapped to, -1 for none), blocks (its blocks: direct "
    "children with a collider), covers (board indexes under its blocks, comma-separated; `scripts/balance` "
    "compares them with the cells it painted)",
    "Shape, before its landing calls"};
inline constexpr host::TraceEventType ghost_reshaped{
    "ghost_reshaped",
    "side (the ghost's: enemy for a versus level's red ghost), shape (the template's or the copy's root name), "
    "rotation, parts (parts laid out)",
    "Ghost"};
// Drawn and ran differ only when a fallback chose the cell. A configured method other than 4 or 5
// is repeated in drawn.
inline constexpr host::TraceEventType enemy_target{"enemy_target",
                                                   "method (configured), drawn (what methods 4 and 5 drew, else the "
                                                   "method), ran (the method that chose, after fallbacks), cell",
                                                   "EnemyGhost, on every pick"};

// Holds pointers, not copies; a new event must be listed here as well.
inline constexpr const host::TraceEventType* kShapesEvents[] = {&shape_drawn, &shape_launched, &shape_landed,
                                                                &ghost_reshaped, &enemy_target};

}  // namespace game::events
