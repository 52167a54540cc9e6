// ShapeSpawner: the two sides' launch timelines, the draws, the launch itself and the status bars; see
// shape_spawner.h.
#include "shapes/shape_spawner.h"

#include <cmath>

#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/ui/ui_image.h"
#include "level/level_manager.h"
#include "shapes/ghost.h"
#include "shapes/shape.h"
#include "shapes/trace_events.h"
#include "turrets/turret.h"

namespace game {

namespace {
/// Tags the entity and every active entity below it; an inactive entity's subtree keeps its tags.
void tagActive(host::Entity& e, const std::string& tag) {
    e.setTag(tag);
    for (const auto& child : e.children())
        if (child->activeInHierarchy()) tagActive(*child, tag);
}

const char* sideName(bool friendly) { return friendly ? "friendly" : "enemy"; }
}  // namespace

int quarterTurnDegrees(host::Quat rotation) {
    const int degrees = static_cast<int>(std::lround(host::toEulerDegrees(rotation).z));
    return ((degrees % 360) + 360) % 360;
}

void ShapeSpawner::declare(host::Fields<ShapeSpawner>& f) {
    HOST_FIELD(f, InitialEnemySpawnDelay, host::atLeast(0));
    HOST_FIELD(f, InitialFriendlySpawnDelay, host::atLeast(0));
    HOST_FIELD(f, SpawnDelay, host::atLeast(0));
    HOST_FIELD(f, FriendlyTurret);
    HOST_FIELD(f, EnemyTurret);
    HOST_FIELD(f, FriendlyShapeSpawnPoint);
    HOST_FIELD(f, EnemyShapeSpawnPoint);
    HOST_FIELD(f, FriendlyShapeSpawnTimerStatusBar, host::optional);
    HOST_FIELD(f, EnemyShapeSpawnTimerStatusBar, host::optional);
    HOST_FIELD(f, Shapes);
}

void ShapeSpawner::onCreate() { levelManager = scene().mainCamera()->getComponent<LevelManager>(); }

void ShapeSpawner::onFirstFrame() {
    friendlyShapeMaterial = levelManager->FriendlyMaterial;
    enemyShapeMaterial = levelManager->EnemyMaterial;
}

void ShapeSpawner::onFrame() {
    if (!levelManager->LevelStarted) return;
    if (!firstSpawned) {
        // Friendly first: its draw, and the ghost's reshaping, come before the enemy draw.
        startTask(WaitInitialSpawnDelay(true));
        startTask(WaitInitialSpawnDelay(false));
        firstSpawned = true;
    }
    ShapeSpawnTimerStatusBarLogic();
}

// ---- Timeline ----

host::Task ShapeSpawner::WaitInitialSpawnDelay(bool Friendly) {
    const float delay = Friendly ? InitialFriendlySpawnDelay : InitialEnemySpawnDelay;
    const host::TemplateRef shape = RandomShape();
    const host::Quat rotation = RandomRotation();
    traceShape<events::shape_drawn>(Friendly, shape->path, rotation);
    reshapeGhost(Friendly, *shape->root, rotation);
    co_await wait(delay);
    (Friendly ? initialFriendlySpawnHappend : initialEnemySpawnHappend) = true;
    // The first launch comes even when the level has ended meanwhile.
    Spawn(Friendly, shape, rotation);
}

void ShapeSpawner::QueueSpawn(bool Friendly) {
    startTask(WaitForSpawnDelay(Friendly));
    if (const host::Ref<host::UiImage>& bar =
            Friendly ? FriendlyShapeSpawnTimerStatusBar : EnemyShapeSpawnTimerStatusBar)
        bar->setFillAmount(0);
}

host::Task ShapeSpawner::WaitForSpawnDelay(bool Friendly) {
    const host::TemplateRef shape = RandomShape();
    const host::Quat rotation = RandomRotation();
    traceShape<events::shape_drawn>(Friendly, shape->path, rotation);
    reshapeGhost(Friendly, *shape->root, rotation);
    co_await wait(SpawnDelay);
    // Once the level has ended nothing queues this side again, so its launches stop here.
    if (!levelManager->LevelEnded) Spawn(Friendly, shape, rotation);
}

void ShapeSpawner::Spawn(bool Friendly, const host::TemplateRef& shape, host::Quat randomizedRotation) {
    const host::Entity& point = *(Friendly ? FriendlyShapeSpawnPoint : EnemyShapeSpawnPoint);
    host::Ref<host::Entity> launched = scene().spawn(shape, point.position(), randomizedRotation);
    ++launches_[Friendly ? 0 : 1];
    lastLaunched_[Friendly ? 0 : 1] = launched;
    tagActive(*launched, Friendly ? "Friendly" : "Enemy");
    Shape& s = *launched->getComponent<Shape>();
    s.ChangeMaterial(Friendly ? friendlyShapeMaterial : enemyShapeMaterial);
    s.Friendly = Friendly;
    s.levelManager = levelManager;
    s.ShapeSpawner = host::Ref<ShapeSpawner>(*this);
    s.templatePath = shape->path;
    traceShape<events::shape_launched>(Friendly, shape->path, randomizedRotation);
    (Friendly ? FriendlyTurret : EnemyTurret)->Shoot();
    // The copy has the template's layout, so the ghost keeps its form.
    reshapeGhost(Friendly, *launched, randomizedRotation);
}

// ---- Draws ----

host::TemplateRef ShapeSpawner::RandomShape() {
    return Shapes[static_cast<std::size_t>(random().range(0, static_cast<int>(Shapes.size())))];
}

host::Quat ShapeSpawner::RandomRotation() {
    return host::eulerDegrees(0, 0, 90.0f * static_cast<float>(random().range(0, 4)));
}

template <const host::TraceEventType& E>
void ShapeSpawner::traceShape(bool friendly, const std::string& shape, host::Quat rotation) {
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<E>()
            .field("side", sideName(friendly))
            .field("template", shape)
            .field("rotation", quarterTurnDegrees(rotation));
}

void ShapeSpawner::reshapeGhost(bool Friendly, const host::Entity& shape, host::Quat rotation) {
    // The red side's marker shows its shape only when a player steers it (a Ghost, not an EnemyGhost).
    const host::Ref<host::Entity>& marker = Friendly ? levelManager->Ghost : levelManager->EnemyGhost;
    if (!marker) return;
    if (host::Ref<Ghost> ghost = marker->getComponent<Ghost>()) ghost->ChangeToMatchCurrentShape(shape, rotation);
}

// ---- Status bars ----

void ShapeSpawner::ShapeSpawnTimerStatusBarLogic() {
    advanceBar(FriendlyShapeSpawnTimerStatusBar, initialFriendlySpawnHappend, InitialFriendlySpawnDelay);
    advanceBar(EnemyShapeSpawnTimerStatusBar, initialEnemySpawnHappend, InitialEnemySpawnDelay);
}

void ShapeSpawner::advanceBar(const host::Ref<host::UiImage>& bar, bool initialDone, float initialDelay) {
    if (!bar) return;
    const float delay = initialDone ? SpawnDelay : initialDelay;
    // A zero wait is over at once: the bar is full (a paused frame would otherwise read 0/0).
    bar->setFillAmount(delay > 0 ? bar->fillAmount() + delta() / delay : 1.0f);
}

}  // namespace game
