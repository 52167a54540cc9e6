// ShapeSpawner: launches both sides' shapes. Once the level has started each side waits its initial delay and
// launches; after that a side's next shape is queued when its previous one lands and comes SpawnDelay seconds
// later, so each side has at most one shape in flight. Every launch fires the side's turret; the player's ghost
// shows the coming friendly shape from the start of each wait. Two optional bars show each side's wait.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/task.h"
#include "host/core/trace_events.h"

namespace host {
class Material;
class UiImage;
}  // namespace host

namespace game {

class LevelManager;
class Turret;

/// The turn about z of a launch rotation, in whole degrees 0..359 (0, 90, 180 or 270 for a spawner's draw).
int quarterTurnDegrees(host::Quat rotation);

class ShapeSpawner : public host::Component {
public:
    /// Seconds from the level's start to the first enemy launch.
    float InitialEnemySpawnDelay = 0;
    /// Seconds from the level's start to the first friendly launch.
    float InitialFriendlySpawnDelay = 0;
    /// Seconds from a side's landing to its next launch; both sides.
    float SpawnDelay = 0;
    /// Fired at every friendly launch.
    host::Ref<Turret> FriendlyTurret;
    /// Fired at every enemy launch.
    host::Ref<Turret> EnemyTurret;
    /// Friendly shapes appear at its world position.
    host::Ref<host::Entity> FriendlyShapeSpawnPoint;
    /// Enemy shapes appear at its world position.
    host::Ref<host::Entity> EnemyShapeSpawnPoint;
    /// Optional bar of the friendly side's wait.
    host::Ref<host::UiImage> FriendlyShapeSpawnTimerStatusBar;
    /// Optional bar of the enemy side's wait.
    host::Ref<host::UiImage> EnemyShapeSpawnTimerStatusBar;
    /// The shapes to draw from; each root carries a Shape whose direct children are its blocks.
    std::vector<host::TemplateRef> Shapes;

    /// Queues the side's next launch, SpawnDelay seconds from now; called by a shape of that side as it lands.
    void QueueSpawn(bool Friendly);
    /// Launches a copy of `shape` at once at the side's spawn point, turned by `randomizedRotation`.
    void Spawn(bool Friendly, const host::TemplateRef& shape, host::Quat randomizedRotation);

    bool initialFriendlySpawnHappened() const { return initialFriendlySpawnHappend; }
    bool initialEnemySpawnHappened() const { return initialEnemySpawnHappend; }
    /// Shapes the side has launched in this scene.
    int launches(bool friendly) const { return launches_[friendly ? 0 : 1]; }
    /// The side's last launched shape until it lands (then absent).
    const host::Ref<host::Entity>& lastLaunched(bool friendly) const { return lastLaunched_[friendly ? 0 : 1]; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    static void declare(host::Fields<ShapeSpawner>& f);

private:
    host::TemplateRef RandomShape();
    host::Quat RandomRotation();
    void ShapeSpawnTimerStatusBarLogic();
    host::Task WaitInitialSpawnDelay(bool Friendly);
    host::Task WaitForSpawnDelay(bool Friendly);
    /// Shows the side's coming shape on its marker when that is a ghost a player steers.
    void reshapeGhost(bool Friendly, const host::Entity& shape, host::Quat rotation);
    void advanceBar(const host::Ref<host::UiImage>& bar, bool initialDone, float initialDelay);
    template <const host::TraceEventType& E>
    void traceShape(bool friendly, const std::string& shape, host::Quat rotation);

    std::shared_ptr<host::Material> friendlyShapeMaterial;
    std::shared_ptr<host::Material> enemyShapeMaterial;
    host::Ref<LevelManager> levelManager;
    bool firstSpawned = false;
    bool initialFriendlySpawnHappend = false;
    bool initialEnemySpawnHappend = false;
    int launches_[2] = {0, 0};  // friendly, enemy
    host::Ref<host::Entity> lastLaunched_[2];
};

}  // namespace game
