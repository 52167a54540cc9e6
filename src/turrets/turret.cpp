// Turret: aiming, laser sight, cooldown bar and firing; the firing chain of the tic-tac-toe variant.
#include "turrets/turret.h"

#include "host/animation/animator.h"
#include "host/core/input.h"
#include "host/core/math.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/renderer.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "stickmen/shootable_stickman.h"

namespace game {

void Turret::declare(host::Fields<Turret>& f) {
    HOST_FIELD(f, HP);
    HOST_FIELD(f, LeftRightCrank);
    HOST_FIELD(f, UpDownCrank);
    // The fall is the next health work; until then a turret may leave its debris out.
    HOST_FIELD(f, StuntDouble, host::optional);
    HOST_FIELD(f, StuntDoubleSpawnPoint, host::optional);
    HOST_FIELD(f, ShootPoint);
    HOST_FIELD(f, ShootStickmen);
    HOST_FIELD(f, AdditionalLaserLength);
    HOST_FIELD(f, ShootForce);
    HOST_FIELD(f, ShootingRate);
    HOST_FIELD(f, aimX);
    HOST_FIELD(f, aimY);
    HOST_FIELD(f, Target);
    HOST_FIELD(f, Friendly);
    // Required only with ShootStickmen; a scene check says so.
    HOST_FIELD(f, ShootableStickman, host::optional);
    HOST_FIELD(f, DamageParticleSystem, host::optional);
    HOST_FIELD(f, Blocks);
    HOST_FIELD(f, InitialDelay);
    HOST_FIELD(f, DptPerStickman);
    HOST_FIELD(f, DamageTickRate);
    HOST_FIELD(f, lineRenderer);
    HOST_FIELD(f, ShotCooldownStatusBar);
    HOST_FIELD(f, HpText, host::optional);
    HOST_FIELD(f, BarrelAnim);
    HOST_FIELD(f, AnimatePulseOnGettingDamage);
    HOST_FIELD(f, PlayParticleSystemOnDamage);
    HOST_FIELD(f, DamageAnimationIntervalInTicks);
    HOST_FIELD(f, FlashMat, host::optional);
    HOST_FIELD(f, FlashTime);
}

void Turret::onCreate() {
    levelManager = scene().mainCamera()->getComponent<LevelManager>();
    animMain = entity().getComponent<host::Animator>();
}

void Turret::onFirstFrame() { ShotCooldownStatusBar->setFillAmount(1); }

void Turret::onFrame() {
    HPmanagement();
    if (levelManager->LevelStarted && !started) {
        if (ShootStickmen) startTask(WaitBeforeFirstShot());
        started = true;
    }
    if (ShootStickmen) ShapeSpawnTimerStatusBarLogic();
    if (!dead) {
        LaserSight();
        Aim();
    }
}

// Hit points, damage and defeat come with the health work; until then the step does nothing.
void Turret::HPmanagement() {}

void Turret::ShapeSpawnTimerStatusBarLogic() {
    if (!ShotCooldownStatusBar) return;
    float rate = started ? ShootingRate : InitialDelay;
    host::UiImage& bar = *ShotCooldownStatusBar;
    // A zero fill time is full at once (1 / 0 times a paused frame's zero delta would empty it instead).
    bar.setFillAmount(rate > 0 ? bar.fillAmount() + (1.0f / rate) * delta() : 1.0f);
}

void Turret::LaserSight() {
    host::LineRenderer& line = *lineRenderer;
    host::Vec3 target = Target->position();
    line.setPosition(0, ShootPoint->position());
    line.setPosition(1, target);
    line.setPosition(2, target + Target->forward() * AdditionalLaserLength);
}

void Turret::Aim() {
    host::Vec3 target = Target->position();
    aimY->setPosition(host::Vec3(target.x, LeftRightCrank->position().y, target.z));
    aimX->setPosition(target);
    LeftRightCrank->lookAt(aimY->position(), host::axis::up);
    UpDownCrank->lookAt(aimX->position(), host::axis::up);
}

void Turret::Shoot() {
    BarrelAnim->setTrigger("Shoot");
    ShotCooldownStatusBar->setFillAmount(0);
    if (host::Trace& t = world().trace(); t.enabled())
        t.event("turret_shot")
            .field("side", Friendly ? "friendly" : "enemy")
            .field("kind", ShootStickmen ? "stickman" : "barrel");
    if (!ShootStickmen) return;
    host::Vec3 muzzle = ShootPoint->position();
    host::Ref<host::Entity> shot = scene().spawn(ShootableStickman, muzzle, host::Quat(1, 0, 0, 0));
    host::Ref<game::ShootableStickman> stickman = shot->root()->getComponent<game::ShootableStickman>();
    stickman->velocity = host::normalize(Target->position() - muzzle) * ShootForce;
    const LevelManager& level = *levelManager;
    if (Friendly) {
        stickman->Renderer->setMaterial(level.FriendlyMaterial);
        stickman->ChangeLayerTo(6);
        stickman->ChangeTagTo("Fshootable");
    } else {
        stickman->Renderer->setMaterial(level.EnemyMaterial);
        stickman->ChangeLayerTo(7);
        stickman->ChangeTagTo("Eshootable");
    }
}

void Turret::QueueShot() { startTask(WaitForShot()); }

host::Task Turret::WaitBeforeFirstShot() {
    co_await wait(InitialDelay);
    Shoot();
    QueueShot();
}

host::Task Turret::WaitForShot() {
    co_await wait(ShootingRate);
    if (levelManager->LevelEnded) co_return;
    Shoot();
    QueueShot();
}

}  // namespace game
