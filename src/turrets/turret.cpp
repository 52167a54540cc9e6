// Turret: aiming, laser sight, cooldown bar and firing (with the tic-tac-toe firing chain); hit points, damage
// ticks, crumbling blocks, pulses, flashes and the fall.
#include "turrets/turret.h"

#include <algorithm>
#include <string>

#include "host/animation/animator.h"
#include "host/core/input.h"
#include "host/core/math.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"
#include "host/render/renderer.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "stickmen/shootable_stickman.h"
#include "turrets/trace_events.h"
#include "utilities/camera_shake.h"

namespace game {

void Turret::declare(host::Fields<Turret>& f) {
    HOST_FIELD(f, HP);
    HOST_FIELD(f, LeftRightCrank);
    HOST_FIELD(f, UpDownCrank);
    HOST_FIELD(f, StuntDouble);
    HOST_FIELD(f, StuntDoubleSpawnPoint);
    HOST_FIELD(f, ShootPoint);
    HOST_FIELD(f, ShootStickmen);
    HOST_FIELD(f, AdditionalLaserLength);
    // A shot's speed, world units per second: past a few dozen Bullet no longer steps it through the scene sanely.
    HOST_FIELD(f, ShootForce, host::between(0, 60));
    HOST_FIELD(f, ShootingRate);
    HOST_FIELD(f, aimX);
    HOST_FIELD(f, aimY);
    HOST_FIELD(f, Target);
    HOST_FIELD(f, Friendly);
    // Required only with ShootStickmen; a scene check says so.
    HOST_FIELD(f, ShootableStickman, host::optional);
    HOST_FIELD(f, DamageParticleSystem);
    HOST_FIELD(f, Blocks);
    HOST_FIELD(f, InitialDelay);
    HOST_FIELD(f, DptPerStickman);
    // A rate of 0 would take hit points on every frame.
    HOST_FIELD(f, DamageTickRate, host::above(0));
    HOST_FIELD(f, lineRenderer);
    HOST_FIELD(f, ShotCooldownStatusBar);
    HOST_FIELD(f, HpText);
    HOST_FIELD(f, BarrelAnim);
    HOST_FIELD(f, AnimatePulseOnGettingDamage);
    HOST_FIELD(f, PlayParticleSystemOnDamage);
    HOST_FIELD(f, DamageAnimationIntervalInTicks);
    HOST_FIELD(f, FlashMat);
    HOST_FIELD(f, FlashTime);
}

void Turret::onCreate() {
    levelManager = scene().mainCamera()->getComponent<LevelManager>();
    animMain = entity().getComponent<host::Animator>();
}

void Turret::onFirstFrame() {
    onePerCentHp = static_cast<float>(HP / 100);
    startHP = HP;
    startTask(DamageTick());
    ShotCooldownStatusBar->setFillAmount(1);
}

void Turret::onFrame() {
    // A keyboard aid to see the flash; touch has no counterpart.
    if (input().keyPressed(host::Key::Space)) startTask(FlashHit());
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

void Turret::HPmanagement() {
    // Below 100 hit points one per cent rounds down to 0: the label then shows the hit points themselves
    // (and a turret authored at -100 or below would otherwise show a positive percentage).
    displayHP =
        onePerCentHp > 0 ? host::roundHalfToEven(static_cast<float>(HP) / onePerCentHp) : static_cast<float>(HP);
    // A last tick that overshoots leaves the fallen turret's label at 0: a player never sees negative hit points.
    HpText->setText(std::to_string(std::max(0LL, static_cast<long long>(displayHP))));

    // The level's stars look at what the player's turret has kept.
    if (Friendly)
        levelManager->PlayerTurretHealth =
            startHP > 0 ? std::clamp(static_cast<float>(HP) / static_cast<float>(startHP), 0.f, 1.f) : 0.f;

    const float hp = static_cast<float>(HP);
    if (Blocks.size() == 4 && hp <= onePerCentHp * 75) CrumbleBlock();
    if (Blocks.size() == 3 && hp <= onePerCentHp * 50) CrumbleBlock();
    if (Blocks.size() == 2 && hp <= onePerCentHp * 25) CrumbleBlock();
    if (Blocks.size() == 1 && HP <= 0) CrumbleBlock();

    if (HP <= 0) Fall();
}

void Turret::CrumbleBlock() {
    host::Ref<host::Entity> block = Blocks.back();
    host::Ref<host::Renderer> look = block->getComponent<host::Renderer>();
    // During a flash the block shows the flash material; its effect takes the block's own look.
    const auto* recorded = flashRecord(*look);
    SpawnDamageEffect(block->position(), recorded && !recorded->empty() ? recorded->front() : look->sharedMaterial());
    scene().destroy(*block);
    Blocks.pop_back();
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::block_crumbled>()
            .field("side", SideName())
            .field("block", block->name())
            .field("left", static_cast<int>(Blocks.size()))
            .field("hp", HP);
}

void Turret::Fall() {
    LevelManager& level = *levelManager;
    const bool decides = !level.LevelEnded;
    if (decides) {
        if (Friendly)
            level.LevelFailed = true;
        else
            level.LevelCompleted = true;
        dead = true;
        level.LevelEnded = true;
    }
    if (host::Trace& t = world().trace(); t.enabled()) {
        t.event<events::turret_fallen>().field("side", SideName()).field("hp", HP).field("decided", decides);
        if (decides)
            t.event<events::level_outcome>().field("result", Friendly ? "lost" : "won").field("by", SideName());
    }
    if (CameraShake* shake = CameraShake::OfMainCamera(scene())) shake->TurretFell();
    const host::Vec3 at = StuntDoubleSpawnPoint->position();
    SpawnDamageEffect(at, SideMaterial());
    scene().spawn(StuntDouble, at, host::Quat(1, 0, 0, 0));
    // The removal takes effect at the end of the frame, and the tasks and damage zones go with the entity, so
    // this runs once.
    scene().destroy(entity());
}

host::Task Turret::DamageTick() {
    for (;;) {
        co_await wait(DamageTickRate);
        const std::int32_t damage = currentDPT;
        if (!levelManager->LevelEnded) HP -= damage;
        if (damage > 0) ++passedDamageTicks;
        // An interval of 0 pulses on every tick, with attackers too (the count has just made it 1).
        const bool pulse = DamageAnimationIntervalInTicks == 0 || passedDamageTicks == DamageAnimationIntervalInTicks;
        if (host::Trace& t = world().trace(); t.enabled())
            t.event<events::damage_tick>()
                .field("side", SideName())
                .field("count", damage)
                .field("hp", HP)
                .field("pulse", pulse);
        if (pulse) DamagePulse();
    }
}

void Turret::DamagePulse() {
    passedDamageTicks = 0;
    if (CameraShake* shake = CameraShake::OfMainCamera(scene())) shake->TurretHit();
    if (AnimatePulseOnGettingDamage) animMain->setTrigger("TakeDamage");
    if (PlayParticleSystemOnDamage) {
        host::Ref<host::Entity> effect = SpawnDamageEffect(StuntDoubleSpawnPoint->position(), SideMaterial());
        effect->setLocalScale(host::Vec3(0.5f));
    }
    startTask(FlashHit());
}

host::Task Turret::FlashHit() {
    // Flashes overlap (a pulse during a space-bar flash): the first records what the renderers show outside
    // flashes, later ones add only renderers not yet recorded, and the last to end puts the record back, so no
    // flash ever takes another's flash material for the turret's own look.
    for (host::Ref<host::MeshRenderer>& r : entity().getComponentsInChildren<host::MeshRenderer>()) {
        const auto& own = r->sharedMaterials();
        if (!flashRecord(*r)) flashLooks.push_back({r, {own.begin(), own.end()}});
        r->setMaterials(std::vector<std::shared_ptr<host::Material>>(own.size(), FlashMat));
    }
    ++flashesRunning;
    co_await wait(FlashTime);
    if (--flashesRunning > 0) co_return;
    // A block that crumbled meanwhile is gone; the others get back what they showed.
    for (FlashLook& look : flashLooks)
        if (look.renderer) look.renderer->setMaterials(std::move(look.materials));
    flashLooks.clear();
}

const std::vector<std::shared_ptr<host::Material>>* Turret::flashRecord(const host::Renderer& renderer) const {
    for (const FlashLook& look : flashLooks)
        if (look.renderer.get() == &renderer) return &look.materials;
    return nullptr;
}

host::Ref<host::Entity> Turret::SpawnDamageEffect(host::Vec3 position,
                                                  const std::shared_ptr<host::Material>& material) {
    host::Ref<host::Entity> effect = scene().spawn(DamageParticleSystem, position, host::Quat(1, 0, 0, 0));
    effect->getComponent<host::ParticleEffect>()->setMaterial(material);
    return effect;
}

const std::shared_ptr<host::Material>& Turret::SideMaterial() const {
    const LevelManager& level = *levelManager;
    return Friendly ? level.FriendlyMaterial : level.EnemyMaterial;
}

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
        t.event<events::turret_shot>()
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
