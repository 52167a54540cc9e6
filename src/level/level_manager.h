// LevelManager: the level's state flags, the cell registry and the shared scene references; drives the start,
// win and lose screens and changes scenes. Sits on the main camera's entity.
#pragma once

#include <memory>
#include <vector>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace host {
class Material;
}

namespace game {

class UiManager;

class LevelManager : public host::Component {
public:
    /// The screens' owner; called by this component only.
    host::Ref<UiManager> UI;
    /// Paint of the player's side (cells, shapes, turrets).
    std::shared_ptr<host::Material> FriendlyMaterial;
    /// Paint of the opponent's side.
    std::shared_ptr<host::Material> EnemyMaterial;
    /// Authored but unused by the game.
    std::shared_ptr<host::Material> Test;
    /// The player's aiming marker.
    host::Ref<host::Entity> Ghost;
    /// The enemy's aiming marker; its entity carries the EnemyGhost component, or in a versus level the red
    /// player's Ghost.
    host::Ref<host::Entity> EnemyGhost;
    /// Celebration effect already in the scene; activated once the level is won.
    host::Ref<host::Entity> ConfettiParticles;

    /// Set by StartLevel; never cleared within a scene.
    bool LevelStarted = false;
    /// Set by the friendly turret when it falls.
    bool LevelFailed = false;
    /// Set by the enemy turret when it falls.
    bool LevelCompleted = false;
    /// Set together with LevelFailed or LevelCompleted.
    bool LevelEnded = false;

    /// The entity with the board's Wall (the board checks it has one); shapes ask it to check for combos when
    /// they land. An entity, as the level holds everything above it: it builds on no game module.
    host::Ref<host::Entity> Wall;
    /// Seconds of game time from the level's end to its result screen (the fall, the cheer); a tap, Return or
    /// the space bar shows the screen at once. 0: on the frame after the end.
    float ResultScreenDelay = 0;
    /// A win earns a second star when the player's turret keeps at least this share of its hit points (0..1).
    float StarHealth = 0.5f;
    /// A win earns a third star when it takes at most this many seconds of play (0: never).
    float StarTime = 0;
    /// The share of its starting hit points the player's turret has left (0..1); written by that turret.
    float PlayerTurretHealth = 1;

    /// Parent whose direct children are the board's cells, in board order.
    host::Ref<host::Entity> CellHolder;
    /// The cell registry: CellHolder's children in child order, filled at creation. Position = board index.
    std::vector<host::Ref<host::Entity>> CellTransfoms;

    /// Two people play this level, blue against red: the end screens name the winning side, the result counts
    /// under the level's versus wins in the settings store and the level number stays.
    bool Versus = false;
    /// The number of build scenes that make the one-player campaign (its next level wraps within them); the versus
    /// arenas follow. 0: the whole build is the campaign.
    int CampaignScenes = 0;

    /// Sets LevelStarted and hides every screen. Bound to a screen button.
    void StartLevel();
    /// Reloads the active scene. Bound to a screen button.
    void RestartCurrentScene();
    /// Loads the next scene in build order, wrapping to the first of its part of the build (the campaign, or the
    /// versus arenas). Bound to a screen button.
    void StartNextScene();
    /// Loads the first versus arena, when the build has one. Bound to a screen button.
    void StartVersus();
    /// Loads the campaign level the player would resume. Bound to a screen button.
    void StartSoloGame();
    /// CampaignScenes within the build (the whole build when 0 or past its end).
    int campaignScenes() const;

    /// Seconds of play: from StartLevel to the level's end, or to now while it runs (0 before the start).
    float PlayTime() const;

    /// Builds the cell registry.
    void onCreate() override;
    /// Shows the start screen.
    void onFirstFrame() override;
    /// Once the level has ended, shows the win screen and confetti or the lose screen, on every frame.
    void onFrame() override;

    /// Authored fields and the three button methods.
    static void declare(host::Fields<LevelManager>& f);

private:
    /// Traces each flag whose value differs from the one last seen.
    void traceFlags();
    /// Whether the result screen is due this frame: the delay has run out or the player skipped it.
    bool ResultDue();
    /// Counts the win's stars (once) and hands them to the screens.
    void RateWin();

    double startedAt = -1;  // game time of StartLevel; -1 before it
    double endedAt = -1;    // game time the end was first seen; -1 before it
    bool resultDue = false;
    bool rated = false;
    bool seenStarted = false;
    bool seenFailed = false;
    bool seenCompleted = false;
    bool seenEnded = false;
};

}  // namespace game
