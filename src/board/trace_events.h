// The board: the trace events this module writes, their fields and who writes them (see host/core/trace_events.h).
// registerBoardComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

inline constexpr host::TraceEventType paint{
    "paint", "cell (board index), side, by (`block`, `shape`, `shot`), was (`blank`, `friendly`, `enemy`)", "Cell"};
inline constexpr host::TraceEventType combo{"combo", "side, group (`row`, `line`, `diagonal`), index, cells",
                                            "Wall, when a complete group is paid"};
inline constexpr host::TraceEventType multiplier_placed{"multiplier_placed", "cell, amount", "Cell"};
inline constexpr host::TraceEventType dummy{"dummy", "cell, side (of the occupant knocked off)", "Cell"};

inline constexpr const host::TraceEventType* kBoardEvents[] = {&paint, &combo, &multiplier_placed, &dummy};

}  // namespace game::events
