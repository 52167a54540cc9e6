// Level flow: the trace events this module writes, their fields and who writes them (see host/core/trace_events.h).
// registerLevelComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

// Describes the level flow's trace events as constants that the components pass as template
// arguments, as in t.event<events::level>(). The field texts here are separate from the names
// given to field() at each call, so the two must be changed together.
inline constexpr host::TraceEventType level{"level",
                                            "flag (`LevelStarted`, `LevelFailed`, `LevelCompleted`, `LevelEnded`), set",
                                            "LevelManager, when it sees a flag change"};
inline constexpr host::TraceEventType screen{"screen", "name, shown",
                                             "UiManager, when a screen's active flag changes (start, win, lose, "
                                             "settings, pause, level select; the pause screen's as seen in its next "
                                             "frame tick)"};
// A press counts as skipping only before the delay has run out; with a delay of 0 the field is
// false even when a press arrives on that frame.
inline constexpr host::TraceEventType result_due{
    "result_due", "skipped (a tap, Return or Space cut the wait short)",
    "LevelManager, when the end-of-level moment (`ResultScreenDelay`) is over and the result screen comes"};
// RateWin returns early in a versus level, so none is written there.
inline constexpr host::TraceEventType stars{
    "stars", "stars (1 to 3), health (share of hit points the player's turret kept), seconds (of play)",
    "LevelManager, once per won level, as the win screen comes"};
inline constexpr host::TraceEventType level_chosen{"level_chosen", "index (the build index)",
                                                   "LevelButton, when the level-select screen opens a level"};
inline constexpr host::TraceEventType palette{
    "palette", "name (`standard`, `colour-blind`), recoloured (materials and UI colours changed)",
    "SidePalette, at the scene's start and at every switch"};

// Writers name the constants directly, so a new type also needs its entry here for registration to
// add it.
inline constexpr const host::TraceEventType* kLevelEvents[] = {&level,      &screen, &palette,
                                                               &result_due, &stars,  &level_chosen};

}  // namespace game::events
