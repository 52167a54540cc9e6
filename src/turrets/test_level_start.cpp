// TestLevelStart: starts the level after its delay; see test_level_start.h.
#include "turrets/test_level_start.h"

#include "host/core/entity.h"
#include "level/level_manager.h"

namespace game {

void TestLevelStart::declare(host::Fields<TestLevelStart>& f) { HOST_FIELD(f, Delay, host::atLeast(0)); }

void TestLevelStart::onFirstFrame() { startTask(WaitBeforeStart()); }

host::Task TestLevelStart::WaitBeforeStart() {
    co_await wait(Delay);
    // A player who tapped start first has already started it.
    if (host::Ref<LevelManager> level = entity().getComponent<LevelManager>(); level && !level->LevelStarted)
        level->StartLevel();
}

}  // namespace game
