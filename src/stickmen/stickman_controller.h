// StickmanController: the fighting stickman. It drops into the arena, registers with the level's TargetManager
// (on landing, or on entering an "AddToTargetListTrigger" volume), picks a target and runs: an enemy takes the
// first free friendly stickman as its opponent, and a pair that touches dies together; a castle-bound stickman
// runs to the staging point and, inside the "StickmanSorting" trigger, to a random point of its side's attacking
// box. At the level's end the winners celebrate and the losers die. A dead stickman falls as a ragdoll on layer
// 11 in the dead material and fades out on real time until it is removed.
#pragma once

#include <memory>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "stickmen/ragdoll_colliders.h"

namespace host {
class Animator;
class Material;
class Renderer;
class Rigidbody;
struct Contact;
}  // namespace host

namespace game {

class LevelManager;
class TargetManager;

class StickmanController final : public host::Component {
public:
    /// Layer of a dead stickman and its active descendants.
    static constexpr int kDeadLayer = 11;
    /// Opacity below which a fading stickman is removed.
    static constexpr float kRemoveBelowOpacity = 0.01f;

    /// The body renderer: side material on the first frame, the dead material and the fade at death.
    host::Ref<host::Renderer> Renderer;
    std::shared_ptr<host::Material> FriendlyMaterial;
    std::shared_ptr<host::Material> EnemyMaterial;
    std::shared_ptr<host::Material> DeadMaterial;
    /// Side: true on the friendly template.
    bool Friendly = false;
    /// Running speed along the facing, world units per second.
    float Speed = 0;
    /// Speed towards the castle attacking position, world units per second.
    float TargetLockedSpeed = 0;
    /// Opacity lost per real second while fading.
    float DeadFadeOutSpeed = 0;
    /// True: register on landing; false: on entering an "AddToTargetListTrigger" volume.
    bool AddToListWhenGrounded = true;
    host::TemplateRef FriendlySpawnParticles;
    host::TemplateRef EnemySpawnParticles;
    host::TemplateRef DeathParticles;
    host::TemplateRef KickParticles;
    /// Where the kick effect appears.
    host::Ref<host::Entity> KickParticlesSpawnPoint;

    /// The current target: an opposing stickman, EnemyCastle or FriendlyCastle; absent until the first pick.
    host::Ref<host::Entity> target;
    /// Died; the turret damage zones skip it.
    bool dead = false;
    /// (Friendly) an enemy has chosen this stickman as its opponent.
    bool isPicked = false;
    /// Touched the "Ground".
    bool isGrounded = false;

    /// Chooses the target and starts the run: a friendly always takes the enemy castle; a registered enemy the
    /// first free friendly (marking it picked), else the player's castle.
    void PickTarget();
    /// Makes opponent this stickman's target and sets it running.
    void PickOpponent(host::Ref<host::Entity> opponent);
    /// Kills this stickman; nothing when already dead.
    void TriggerDeath();
    /// Moves this entity and its active descendants to the dead layer.
    void ChangeLayerToDead();
    /// 1: friendly material, 2: enemy material, 3: dead material; other codes change nothing.
    void ChangeMaterailTo(int whatMat);
    /// Spawns KickParticles at KickParticlesSpawnPoint, when set. Called by animation events.
    void InstantiateKickParticles();

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onOverlapBegin(host::Collider& other) override;
    void onCollisionBegin(const host::Contact& contact) override;

    // Read-only views of the private state, for tests and checks.
    bool landed() const { return landed_; }
    bool addedToList() const { return addedToList_; }
    bool allowMovement() const { return allowMovement_; }
    bool attackingCastle() const { return attackingCastle_; }
    bool killed() const { return killed_; }
    bool fadeOut() const { return fadeOut_; }
    host::Vec3 castleAttakingPosition() const { return castleAttakingPosition_; }
    const RagdollColliderList& ragdollColliders() const { return RagdollColliders; }

    /// Authored fields and the methods content may call.
    static void declare(host::Fields<StickmanController>& f);

private:
    enum class Cause { Call, Contact, LevelEnd };

    void die(Cause cause);
    void celebrate();
    void land();
    void registerWithTargetManager(const char* by);
    void MoveTowardsTarget();
    void MoveTowardsPosition(host::Vec3 Position);
    host::Vec3 DecideAttackingCastlePosition();
    void FadeOut();
    void SetRagdollColliders();
    void RagdollTurnOn(bool TurnOn);
    bool isCastle(const host::Entity* e) const;
    const char* side() const { return Friendly ? "friendly" : "enemy"; }
    /// Traces a change of a target chosen before (`before` is absent when its entity has gone).
    void traceTargetChange(const host::Entity* before);

    /// The first StickmanController of t, kept between frames for as long as t is the one looked at.
    StickmanController* controllerOf(host::Entity& t);

    RagdollColliderList RagdollColliders;
    host::Ref<StickmanController> targetController_;  // what controllerOf found last
    host::Ref<TargetManager> targetManager;
    host::Ref<LevelManager> levelManager;
    host::Ref<host::Animator> animator;
    host::Ref<host::Rigidbody> animRB;
    host::Quat lookRotation{1, 0, 0, 0};
    host::Vec3 castleAttakingPosition_{0, 0, 0};
    bool landed_ = false;
    bool addedToList_ = false;
    bool allowMovement_ = false;
    bool attackingCastle_ = false;
    bool killed_ = false;
    bool fadeOut_ = false;
    /// A target was set once: when its entity goes, the stickman picks again instead of standing still.
    bool hadTarget_ = false;
};

}  // namespace game
