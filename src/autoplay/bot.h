// Bot: plays the blue side as a person would, through the joystick axes and Return only (`--autoplay`). It reads
// the level (the board's paint and multipliers, the ghost and the coming shape's layout the ghost shows, the
// blue shape in flight), works out for every place the ghost could wait what the shape would paint there (the
// planner's flight model), steers the ghost to the best one and holds it until the shape has arrived; in
// tic-tac-toe it keeps the ghost where the turret's shots hit the best cell. It presses Return on every waiting
// screen (play, next level, retry). Its skill (0..1) sets how late it reacts and how often it aims at a random
// place instead, drawn from the game's seeded random.
#pragma once

#include <optional>
#include <vector>

#include "autoplay/planner.h"
#include "host/app/run_hooks.h"
#include "host/core/entity.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace host {
class UiButton;
}

namespace game {
class Ghost;
class LevelManager;
class ShapeSpawner;
class Wall;
}  // namespace game

namespace game::autoplay {

/// How the skill shows: seconds before the bot reacts to a new shape (or a waiting screen), seconds between its
/// second looks at the board, the chance that it aims at a random cell for a shape, and how far it misses in
/// free movement (wall units).
struct SkillModel {
    float reaction = 0.1f;
    float replanEvery = 0.25f;
    float mistakeChance = 0;
    float aimNoise = 0;
    static SkillModel of(float skill);
};

class Bot : public host::app::InputSource {
public:
    /// `idle`: the bot presses the waiting screens' buttons and never steers (a player who only presses PLAY).
    /// `red`: it steers the red ghost of a level two people play (the second player's axes) and leaves the
    /// screens to the first player; in a level without one it does nothing.
    explicit Bot(float skill, bool idle = false, bool red = false);
    void poll(host::World& world, const host::app::InputFeed& feed,
              std::vector<host::app::InputEvent>& events) override;

private:
    /// A place the ghost can wait at and what blue paints from there.
    struct Candidate {
        host::Vec3 ghostAt{0, 0, 0};
        int cell = -1;  // the cell the ghost sits on (restricted movement pulls it to one)
        std::vector<int> painted;
    };

    /// The level's parts the bot reads, found again in every scene.
    struct Level {
        host::Ref<LevelManager> manager;
        host::Ref<Ghost> ghost;
        host::Ref<Wall> wall;
        host::Ref<ShapeSpawner> spawner;
        Board board;  // groups by board index; paint read at each look
        bool ticTacToe = false;
        host::Vec3 rowStep{1, 0, 0}, lineStep{0, -1, 0};  // board steps in the world
        FlightModel flight;
    };

    /// Finds the level's parts in a new scene (false while it has none or its wall has not built its board yet).
    bool findLevel(host::World& world);
    void resetForScene();
    /// The ghost's parts as board offsets from the ghost (one block in tic-tac-toe).
    std::vector<BlockOffset> ghostLayout() const;
    void readPaint();
    /// The places to choose from for the current layout and what each paints.
    void findCandidates(host::World& world);
    /// The cell a blue shot hits when the ghost waits at `ghostAt` (tic-tac-toe).
    int shotCell(host::Vec3 ghostAt) const;
    /// Chooses among the candidates; `fresh` for a new shape (may draw a mistake), else only a clearly better
    /// place replaces the one held.
    void choose(host::World& world, bool fresh);
    host::Vec2 steer() const;
    /// The button of the level's shown start, win or lose screen, when Return presses none.
    const host::UiButton* screenButton() const;
    void setAxes(host::World& world, host::Vec2 axes, std::vector<host::app::InputEvent>& events);
    /// Reacts to the coming shape and steers the ghost to the place chosen for it.
    void steerForShape(host::World& world, std::vector<host::app::InputEvent>& events);

    SkillModel skill_;
    bool idle_ = false;
    bool red_ = false;  // steers the red ghost
    Level level_;
    host::Ref<host::Entity> camera_;  // the scene the bot has found its parts in
    std::vector<BlockOffset> layout_;
    std::vector<Candidate> candidates_;
    float layoutSince_ = 0;
    float lastLook_ = 0;
    bool decided_ = false;
    bool sticky_ = false;  // a mistake holds for its shape
    bool wasInFlight_ = false;
    int target_ = -1;
    host::Vec2 aimOffset_{0, 0};
    std::optional<float> screenSince_;
    bool enterDown_ = false;
    host::Vec2 axes_{0, 0};
};

}  // namespace game::autoplay
