// Autoplay: the bot and the level session for the program; see autoplay.h.
#include "autoplay/autoplay.h"

#include <string>

#include "host/core/log.h"

namespace game::autoplay {

Autoplay::Autoplay(const host::app::Options& options) : options_(options) {
    if (!options.autoplay) return;
    bot_ = std::make_shared<Bot>(options.botSkill, options.botIdle);
    if (options.levels.empty() && !options.allLevels) return;
    SessionPlan plan;
    plan.seed = options.seed;
    plan.skill = options.botSkill;
    plan.timeLimit = options.levelTimeLimit;
    plan.repeatMinutes = options.repeatMinutes.value_or(0);
    session_ = std::make_unique<LevelSession>(std::move(plan));
}

bool Autoplay::plan(int sceneCount) {
    if (!session_) return true;
    std::vector<int> levels = options_.levels;
    if (options_.allLevels)
        for (int i = 0; i < sceneCount; ++i) levels.push_back(i);
    for (int level : levels)
        if (level >= sceneCount) {
            host::logError("--level: build index " + std::to_string(level) + " is outside the build (" +
                           std::to_string(sceneCount) + " scenes, 0 to " + std::to_string(sceneCount - 1) + ")");
            return false;
        }
    session_->setLevels(std::move(levels));
    return true;
}

std::optional<int> Autoplay::firstLevel() const {
    if (!session_) return std::nullopt;
    return session_->firstLevel();
}

host::app::RunHooks Autoplay::hooks() { return {bot_, session_.get()}; }

}  // namespace game::autoplay
