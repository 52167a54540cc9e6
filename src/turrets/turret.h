// Turret: a side's castle. Aims its two cranks and its laser sight at its target, fires (barrel animation,
// cooldown bar, and in the tic-tac-toe variant a shot stickman of its side), loses hit points on its damage
// ticks (its label shows them, its blocks crumble, it pulses and flashes) and at zero ends the level and leaves
// its debris.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/ref.h"
#include "host/core/task.h"

namespace host {
class Animator;
class LineRenderer;
class Material;
class MeshRenderer;
class Renderer;
class UiImage;
class UiText;
}  // namespace host

namespace game {

class LevelManager;

class Turret : public host::Component {
public:
    /// Hit points; the turret falls at 0 or below.
    std::int32_t HP = 0;
    /// Turns about the vertical axis towards the target; its height places aimY.
    host::Ref<host::Entity> LeftRightCrank;
    /// Tilts towards the target (looks at aimX).
    host::Ref<host::Entity> UpDownCrank;
    /// Spawned in the turret's place when it falls.
    host::TemplateRef StuntDouble;
    /// Where the stunt double and the damage effects appear.
    host::Ref<host::Entity> StuntDoubleSpawnPoint;
    /// The muzzle: first laser point, spawn point and aiming origin of shot stickmen.
    host::Ref<host::Entity> ShootPoint;
    /// Tic-tac-toe variant: the turret fires shot stickmen on its own timer.
    bool ShootStickmen = false;
    /// How far the laser continues past the target along the target's forward axis, world units.
    float AdditionalLaserLength = 0;
    /// Speed given to a shot stickman, world units per second (0..60).
    float ShootForce = 0;
    /// Seconds between timed shots after the first; the cooldown bar's fill time once started.
    float ShootingRate = 0;
    /// Aiming point placed on the target every frame; UpDownCrank looks at it.
    host::Ref<host::Entity> aimX;
    /// Aiming point under or over the target at LeftRightCrank's height; LeftRightCrank looks at it.
    host::Ref<host::Entity> aimY;
    /// What the turret aims at; only its position and forward axis are read.
    host::Ref<host::Entity> Target;
    /// Side: true is the player's.
    bool Friendly = false;
    /// Shot stickman template; its root carries a ShootableStickman.
    host::TemplateRef ShootableStickman;
    /// Effect spawned for damage pulses, crumbling blocks and the fall.
    host::TemplateRef DamageParticleSystem;
    /// The turret's blocks; the last entry crumbles first.
    std::vector<host::Ref<host::Entity>> Blocks;
    /// Seconds from the level's start to the first timed shot.
    float InitialDelay = 0;
    /// Step of IncreaseDPT and DecreaseDPT.
    std::int32_t DptPerStickman = 0;
    /// Seconds between damage ticks.
    float DamageTickRate = 0;
    /// Damage taken per damage tick; written every frame by the turret's damage zone.
    std::int32_t currentDPT = 0;
    /// The laser sight; three points.
    host::Ref<host::LineRenderer> lineRenderer;
    /// The cooldown bar, shown through its fill amount.
    host::Ref<host::UiImage> ShotCooldownStatusBar;
    /// Shows the hit points as a percentage.
    host::Ref<host::UiText> HpText;
    /// The barrel's animator; takes "Shoot".
    host::Ref<host::Animator> BarrelAnim;
    /// Damage pulses play "TakeDamage".
    bool AnimatePulseOnGettingDamage = false;
    /// Damage pulses spawn a half-size damage effect.
    bool PlayParticleSystemOnDamage = false;
    /// Damage ticks with attackers between two damage pulses.
    std::int32_t DamageAnimationIntervalInTicks = 0;
    /// Material every mesh renderer of the turret shows during a flash.
    std::shared_ptr<host::Material> FlashMat;
    /// Seconds a flash lasts.
    float FlashTime = 0;

    /// Fires once: barrel trigger, empty cooldown bar and, in the tic-tac-toe variant, a shot stickman.
    void Shoot();
    /// currentDPT += DptPerStickman (until the damage zone's next frame tick overwrites it).
    void IncreaseDPT() { currentDPT += DptPerStickman; }
    /// currentDPT -= DptPerStickman (until the damage zone's next frame tick overwrites it).
    void DecreaseDPT() { currentDPT -= DptPerStickman; }

    /// Finds the level manager and the turret's own animator.
    void onCreate() override;
    /// One hundredth of the hit points, the damage ticks, a full cooldown bar.
    void onFirstFrame() override;
    /// Space-bar flash, health step, level start, cooldown bar, laser sight and aiming.
    void onFrame() override;

    /// Authored fields.
    static void declare(host::Fields<Turret>& f);

    /// Set when the turret's hit points end the level; stops aiming and the laser sight.
    bool isDead() const { return dead; }
    /// Whether the turret has seen the level started.
    bool hasStarted() const { return started; }
    /// The number HpText shows: the percentage of hit points left (the hit points themselves below 100).
    float shownHP() const { return displayHP; }
    /// Damage ticks with attackers since the last damage pulse.
    std::int32_t damageTicksSincePulse() const { return passedDamageTicks; }

private:
    void HPmanagement();
    void CrumbleBlock();
    void Fall();
    host::Task DamageTick();
    void DamagePulse();
    host::Task FlashHit();
    /// Spawns DamageParticleSystem at a point with no rotation; its particle renderer takes the material.
    host::Ref<host::Entity> SpawnDamageEffect(host::Vec3 position, const std::shared_ptr<host::Material>& material);
    const std::shared_ptr<host::Material>& SideMaterial() const;
    const char* SideName() const { return Friendly ? "friendly" : "enemy"; }
    /// The materials a renderer shows outside flashes, while a flash lasts; null when not recorded.
    const std::vector<std::shared_ptr<host::Material>>* flashRecord(const host::Renderer& renderer) const;
    void ShapeSpawnTimerStatusBarLogic();
    void LaserSight();
    void Aim();
    void QueueShot();
    host::Task WaitBeforeFirstShot();
    host::Task WaitForShot();

    float displayHP = 0;
    float onePerCentHp = 0;
    bool dead = false;
    host::Ref<LevelManager> levelManager;
    host::Ref<host::Animator> animMain;
    std::int32_t passedDamageTicks = 0;
    bool started = false;
    std::int32_t startHP = 0;  // HP at the first frame

    struct FlashLook {
        host::Ref<host::MeshRenderer> renderer;
        std::vector<std::shared_ptr<host::Material>> materials;
    };
    /// While flashes run: each flashed renderer and what it shows outside flashes.
    std::vector<FlashLook> flashLooks;
    int flashesRunning = 0;
};

}  // namespace game
