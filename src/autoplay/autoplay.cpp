// Autoplay: the bot and the level session for the program; see autoplay.h.
#include "autoplay/autoplay.h"

#include <string>

#include "host/core/log.h"

namespace game::autoplay {

namespace {
/// Both bots of a versus level, blue first: the red one's draws from the game's random come after the blue one's.
class BotPair : public host::app::InputSource {
public:
    BotPair(std::shared_ptr<Bot> blue, std::unique_ptr<Bot> red) : blue_(std::move(blue)), red_(std::move(red)) {}
    void poll(host::World& world, const host::app::InputFeed& feed,
              std::vector<host::app::InputEvent>& events) override {
        // Null when only the red bot was asked for; the red one then plays alone.
        if (blue_) blue_->poll(world, feed, events);
        red_->poll(world, feed, events);
    }

private:
    std::shared_ptr<Bot> blue_;
    std::unique_ptr<Bot> red_;
};
}  // namespace

// Keeps a reference to `options`, which plan() reads again later, so they must outlive this
// object.
Autoplay::Autoplay(const host::app::Options& options) : options_(options) {
    if (options.autoplay) bot_ = std::make_shared<Bot>(options.botSkill, options.botIdle);
    input_ = bot_;
    // The pair takes over as the input source but polls the same blue bot; `false, true` makes its
    // partner a red bot that is never idle.
    if (options.autoplayRed)
        input_ = std::make_shared<BotPair>(bot_, std::make_unique<Bot>(options.botSkillRed, false, true));
    if (!options.autoplay) return;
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
    // Appended after the levels listed by number, so a listed one comes up twice: {2} with 3
    // scenes gives 2, 0, 1, 2.
    if (options_.allLevels)
        for (int i = 0; i < sceneCount; ++i) levels.push_back(i);
    for (int level : levels)
        if (level >= sceneCount) {
            host::logError("wallclash: --level: build index " + std::to_string(level) + " is outside the build (" +
                           std::to_string(sceneCount) + " scenes, 0 to " + std::to_string(sceneCount - 1) + ")");
            return false;
        }
    // Reached only once no level is past the last scene; a refused list leaves the session as it
    // was.
    session_->setLevels(std::move(levels));
    return true;
}

std::optional<int> Autoplay::firstLevel() const {
    if (!session_) return std::nullopt;
    return session_->firstLevel();
}

// The input is handed out as a shared pointer, the session as a plain one that this object still
// owns.
host::app::RunHooks Autoplay::hooks() { return {input_, session_.get(), {}, {}}; }

}  // namespace game::autoplay
