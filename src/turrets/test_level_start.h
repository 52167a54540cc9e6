// TestLevelStart: presses the level's start a given time after the scene begins, so a fixture scene runs its
// level in headless runs, where nobody taps the start screen. Sits next to the LevelManager.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/task.h"

namespace game {

class TestLevelStart : public host::Component {
public:
    /// Seconds of game time before the level starts.
    float Delay = 0;

    void onFirstFrame() override;

    static void declare(host::Fields<TestLevelStart>& f);

private:
    host::Task WaitBeforeStart();
};

}  // namespace game
