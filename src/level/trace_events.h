// Level flow: the trace events this module writes, their fields and who writes them (see host/core/trace_events.h).
// registerLevelComponents() adds them to the program's table.
#pragma once

#include "host/core/trace_events.h"

namespace game::events {

inline constexpr host::TraceEventType level{"level",
                                            "flag (`LevelStarted`, `LevelFailed`, `LevelCompleted`, `LevelEnded`), set",
                                            "LevelManager, when it sees a flag change"};
inline constexpr host::TraceEventType screen{"screen", "name, shown",
                                             "UiManager, when a screen's active flag changes (start, win, lose, "
                                             "settings, pause; the pause screen's as seen in its next frame tick)"};
inline constexpr host::TraceEventType palette{
    "palette", "name (`standard`, `colour-blind`), recoloured (materials and UI colours changed)",
    "SidePalette, at the scene's start and at every switch"};

inline constexpr const host::TraceEventType* kLevelEvents[] = {&level, &screen, &palette};

}  // namespace game::events
