// Autoplay: what `--autoplay` adds to the program: the bot on the player's joystick, and for `--level N` or
// `--levels LIST` the session that plays those levels to their end and sums each up; `--autoplay-red` adds a
// bot on the red ghost of a versus level. Nothing without either.
#pragma once

#include <memory>
#include <optional>

#include "autoplay/bot.h"
#include "autoplay/level_session.h"
#include "host/app/options.h"
#include "host/app/run_hooks.h"

namespace game::autoplay {

class Autoplay {
public:
    explicit Autoplay(const host::app::Options& options);
    /// Resolves the levels asked for against the build's `sceneCount` scenes; false (with a line logged) when
    /// one is outside the build.
    bool plan(int sceneCount);
    /// The level to open first, when levels were asked for.
    std::optional<int> firstLevel() const;
    /// The bot and the session for host::app::run (none without --autoplay; no session without levels).
    host::app::RunHooks hooks();

private:
    const host::app::Options& options_;
    std::shared_ptr<Bot> bot_;  // shared with the loop, which may outlive this object (the browser)
    std::shared_ptr<host::app::InputSource> input_;  // the blue bot, or both bots when there is a red one
    std::unique_ptr<LevelSession> session_;
};

}  // namespace game::autoplay
