// StickmanController: landing, registration, target choice, the run, the castle attack, the level's end, contact
// kills, death, the ragdoll switch and the fade.
#include "stickmen/stickman_controller.h"

#include "host/animation/animator.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/physics/contact.h"
#include "host/physics/rigidbody.h"
#include "host/render/material.h"
#include "host/render/renderer.h"
#include "level/level_manager.h"
#include "stickmen/target_manager.h"
#include "stickmen/trace_events.h"

namespace game {

namespace {
long long idOf(const host::Entity& e) { return static_cast<long long>(e.id()); }
}  // namespace

// Only the four particle templates are optional, and each is tested before it is spawned. The
// renderer and the kick spawn point are used without a test.
void StickmanController::declare(host::Fields<StickmanController>& f) {
    HOST_FIELD(f, Renderer);
    HOST_FIELD(f, FriendlyMaterial);
    HOST_FIELD(f, EnemyMaterial);
    HOST_FIELD(f, DeadMaterial);
    HOST_FIELD(f, Friendly);
    // A negative Speed would drive the body away from the way it faces, since the run velocity is
    // forward times Speed.
    HOST_FIELD(f, Speed, host::atLeast(0));
    HOST_FIELD(f, TargetLockedSpeed, host::atLeast(0));
    // A negative value would raise the opacity each tick, so a corpse would never drop below the
    // removal limit.
    HOST_FIELD(f, DeadFadeOutSpeed, host::atLeast(0));
    HOST_FIELD(f, AddToListWhenGrounded);
    HOST_FIELD(f, FriendlySpawnParticles, host::optional);
    HOST_FIELD(f, EnemySpawnParticles, host::optional);
    HOST_FIELD(f, DeathParticles, host::optional);
    HOST_FIELD(f, KickParticles, host::optional);
    HOST_FIELD(f, KickParticlesSpawnPoint);
    f.method("InstantiateKickParticles", &StickmanController::InstantiateKickParticles)
        .method("TriggerDeath", &StickmanController::TriggerDeath);
}

// ---- Creation and the first frame ----

void StickmanController::onCreate() {
    host::Entity& self = entity();
    animator = self.getComponent<host::Animator>();
    animRB = self.getComponent<host::Rigidbody>();
    if (host::Entity* camera = scene().mainCamera().get()) {
        targetManager = camera->getComponent<TargetManager>();
        levelManager = camera->getComponent<LevelManager>();
    }
    // The bones must be gathered before the switch, which only reaches colliders already in the
    // list.
    SetRagdollColliders();
    RagdollTurnOn(false);
}

void StickmanController::onFirstFrame() {
    // Friendly is read here and not in onCreate, so a side set between creation and the first
    // frame still gets its own colour and effect.
    ChangeMaterailTo(Friendly ? 1 : 2);
    const host::TemplateRef& effect = Friendly ? FriendlySpawnParticles : EnemySpawnParticles;
    if (effect) scene().spawn(effect, entity().position(), host::Quat{1, 0, 0, 0});
}

// ---- The frame tick ----

void StickmanController::onFrame() {
    if (!dead) {
        const LevelManager& level = *levelManager;
        // This branch runs on every tick after the end, so a living winner still in the air gets
        // celebrate() again and is frozen once it has touched the ground.
        if (level.LevelEnded) {
            entity().setRotation(host::eulerDegrees(0, 180, 0));
            if (level.LevelCompleted) Friendly ? celebrate() : die(Cause::LevelEnd);
            if (level.LevelFailed) Friendly ? die(Cause::LevelEnd) : celebrate();
        } else {
            // The contact callback only sets isGrounded; the landing itself waits for this tick,
            // and landed_ keeps it to one time.
            if (isGrounded && !landed_) land();
            // The target's entity has gone (a corpse at the end of its fade): choose again rather than stand
            // still, or slide on with the last velocity, for the rest of the level.
            if (!target && hadTarget_) PickTarget();
            // Tested again because the PickTarget above may just have filled it.
            if (host::Entity* t = target.get()) {
                const host::Vec3 here = entity().position();
                if (!isCastle(t)) {
                    lookRotation = host::lookRotation(host::normalize(t->position() - here));
                    // A friendly goes back to the enemy castle at once. An enemy with no free
                    // friendly keeps the corpse as its target and asks again each tick until one
                    // is free, the friendly list is empty or the corpse is gone. PickTarget may
                    // change target, so the steps below read target and not t.
                    if (const auto* opponent = controllerOf(*t); opponent && opponent->dead) PickTarget();
                }
                if (allowMovement_) MoveTowardsTarget();
                // Runs after the normal move, so when both flags are set the velocity towards the
                // drawn point wins.
                if (attackingCastle_ && target) {
                    MoveTowardsPosition(castleAttakingPosition_);
                    const host::Vec3 castle = target->position();
                    // Takes the castle's x and z but the stickman's own height, so it does not
                    // tilt: from (3, 0, 10) to a castle at (0, 5, 20) the direction is (-3, 0, 10)
                    // before normalising.
                    lookRotation = host::lookRotation(host::normalize(host::Vec3(castle.x, here.y, castle.z) - here));
                }
                entity().setRotation(lookRotation);
            }
        }
    }
    // Outside the test for dead, because a corpse has nothing else to do; a stickman that dies in
    // this tick starts fading in it too.
    if (fadeOut_) FadeOut();
}

void StickmanController::land() {
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::stickman_landed>().field("side", side()).field("id", idOf(entity()));
    // Must come before PickTarget: an enemy not yet registered is sent straight to the castle and
    // never paired.
    if (AddToListWhenGrounded && !addedToList_) registerWithTargetManager("ground");
    PickTarget();
    allowMovement_ = true;
    animator->setTrigger("Land");
    landed_ = true;
}

void StickmanController::registerWithTargetManager(const char* by) {
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::stickman_registered>().field("side", side()).field("id", idOf(entity())).field("by", by);
    // Both callers test this flag first, so a stickman enters its list once, whether by ground or
    // by trigger.
    addedToList_ = true;
    if (Friendly)
        targetManager->AddFriendlyTargetToList(entityRef());
    else
        targetManager->AddEnemyTargetToList(entityRef());
}

void StickmanController::celebrate() {
    if (dead) return;
    if (isGrounded) {
        // Held back until the stickman is grounded, since a kinematic body would stop falling and
        // hang in the air.
        animRB->setKinematic(true);
        animator->setApplyRootMotion(true);
    }
    animator->setTrigger("Win");
}

// ---- Target choice and movement ----

bool StickmanController::isCastle(const host::Entity* e) const {
    // The null test comes first because an absent castle also reads as null and would otherwise
    // match.
    const TargetManager& tm = *targetManager;
    return e && (e == tm.EnemyCastle.get() || e == tm.FriendlyCastle.get());
}

// Enemies do the pairing: a friendly choosing for itself takes the enemy castle, and gets a
// stickman opponent only when an enemy calls its PickOpponent.
void StickmanController::PickTarget() {
    const host::Entity* before = target.get();
    const bool chosenBefore = hadTarget_;  // a target whose entity has gone reads as absent
    TargetManager& tm = *targetManager;
    if (Friendly) {
        target = tm.EnemyCastle;
    } else if (addedToList_ && !tm.FriendlyTargets.empty()) {
        // The target is not cleared first: with no free friendly, a target still set stays.
        std::size_t index = 0;
        // Fills index with the place of the free friendly in FriendlyTargets, so both lines below
        // mean the same stickman.
        if (StickmanController* opponent = tm.firstFreeFriendly(index)) {
            target = tm.FriendlyTargets[index];
            // Makes the pair mutual. A contact kills only when the body touched is the current
            // target, so each must hold the other.
            opponent->PickOpponent(entityRef());
            opponent->isPicked = true;
            if (host::Trace& t = world().trace(); t.enabled())
                t.event<events::stickman_paired>()
                    .field("enemy", idOf(entity()))
                    .field("friendly", idOf(opponent->entity()));
        }
        if (!target) target = tm.FriendlyCastle;
    } else {
        target = tm.FriendlyCastle;
    }
    // A new stickman target ends the castle attack. If the target is still a castle the flag
    // stays, and the run animation below is not started over the attack.
    if (target && !isCastle(target.get())) attackingCastle_ = false;
    if (target) {
        hadTarget_ = true;
        allowMovement_ = true;
        if (!attackingCastle_) {
            animator->setTrigger("Run");
            animator->setBool("AttackBool", false);
        }
    }
    // Uses the value from before this call, since hadTarget_ is set above: a first choice is no
    // retarget, yet a null before alone would not tell it from a target that has gone.
    if (chosenBefore) traceTargetChange(before);
}

void StickmanController::traceTargetChange(const host::Entity* before) {
    const host::Entity* now = target.get();
    // Only the address of before is compared; its entity may be on its way out.
    if (before == now) return;
    host::Trace& t = world().trace();
    if (!t.enabled()) return;
    const TargetManager& tm = *targetManager;
    const char* kind = !now                             ? "none"
                       : now == tm.EnemyCastle.get()    ? "enemy_castle"
                       : now == tm.FriendlyCastle.get() ? "friendly_castle"
                                                        : "stickman";
    auto line = t.event<events::stickman_retargeted>();
    line.field("side", side()).field("id", idOf(entity())).field("target", kind);
    if (now && !isCastle(now)) line.field("opponent", idOf(*now));
}

// Keeps the last controller found, so the search runs again only when the target changes or the
// kept one has gone.
StickmanController* StickmanController::controllerOf(host::Entity& t) {
    // An entity keeps its components until it goes, so the first found stays the first.
    if (StickmanController* c = targetController_.get(); c && &c->entity() == &t) return c;
    StickmanController* c = t.find<StickmanController>();
    targetController_ = host::Ref<StickmanController>(c);
    return c;
}

void StickmanController::PickOpponent(host::Ref<host::Entity> opponent) {
    allowMovement_ = true;
    // Pulls a friendly out of a castle attack; otherwise onFrame would keep steering it to its
    // drawn point instead of to the opponent.
    attackingCastle_ = false;
    animator->setTrigger("Run");
    target = std::move(opponent);
    hadTarget_ = true;
}

void StickmanController::MoveTowardsTarget() {
    // The facing from before this call: the velocity follows the facing one tick late.
    animRB->setVelocity(entity().forward() * Speed);
    // A castle run heads for the StickmanSorting entity, not the castle itself; overlapping a
    // volume with that tag then switches the run to the attack.
    const host::Entity& aim = isCastle(target.get()) ? *targetManager->StickmanSorting : *target;
    lookRotation = host::lookRotation(host::normalize(aim.position() - entity().position()));
    entity().setRotation(lookRotation);
}

void StickmanController::MoveTowardsPosition(host::Vec3 Position) {
    // The speed is the same at any distance: with TargetLockedSpeed 2, points 10 and 0.5 units
    // away both give a velocity of length 2.
    animRB->setVelocity(host::normalize(Position - entity().position()) * TargetLockedSpeed);
}

// Draws a point in the box between the side's two markers, each axis on its own: markers (-2, 0,
// 10) and (2, 0, 12) give x from -2 to 2, y 0 and z from 10 to 12. It also turns the stickman to
// its target.
host::Vec3 StickmanController::DecideAttackingCastlePosition() {
    const TargetManager& tm = *targetManager;
    const host::Vec3 a = (Friendly ? tm.FriendlyAttackingPosition1 : tm.EnemyAttackingPosition1)->position();
    const host::Vec3 b = (Friendly ? tm.FriendlyAttackingPosition2 : tm.EnemyAttackingPosition2)->position();
    host::Random& rng = random();
    const float x = rng.range(a.x, b.x);
    const float y = rng.range(a.y, b.y);
    const float z = rng.range(a.z, b.z);
    if (const host::Entity* t = target.get()) {
        const host::Vec3 here = entity().position();
        const host::Vec3 p = t->position();
        lookRotation = host::lookRotation(host::normalize(host::Vec3(p.x, here.y, p.z) - here));
        entity().setRotation(lookRotation);
    }
    return {x, y, z};
}

// ---- Events ----

void StickmanController::onOverlapBegin(host::Collider& other) {
    const host::Entity& volume = other.entity();
    // The second way into the list, for stickmen that do not register on landing.
    if (volume.compareTag("AddToTargetListTrigger") && !AddToListWhenGrounded && !addedToList_) {
        registerWithTargetManager("trigger");
        // Chooses again because an enemy may be paired only from now on.
        PickTarget();
    }
    // A stickman that is after an opponent passes through this volume without stopping.
    if (volume.compareTag("StickmanSorting") && isCastle(target.get())) {
        allowMovement_ = false;
        attackingCastle_ = true;
        // Drawn once on entry and kept, so the goal does not jump from tick to tick.
        castleAttakingPosition_ = DecideAttackingCastlePosition();
        animator->setBool("AttackBool", true);
        if (host::Trace& t = world().trace(); t.enabled()) {
            const host::Vec3 p = castleAttakingPosition_;
            t.event<events::stickman_staged>()
                .field("side", side())
                .field("id", idOf(entity()))
                .field("x", static_cast<double>(p.x))
                .field("y", static_cast<double>(p.y))
                .field("z", static_cast<double>(p.z));
        }
    }
}

void StickmanController::onCollisionBegin(const host::Contact& contact) {
    if (dead) return;
    host::Entity* other = contact.otherParty.get();
    if (!other) return;
    // Comes before the target tests, because ground contact counts whatever the stickman is
    // chasing.
    if (other->compareTag("Ground")) isGrounded = true;
    if (killed_) return;
    if (!other->compareTag(Friendly ? "Enemy" : "Friendly") || other != target.get()) return;
    // Only a live stickman fights back: a corpse the stickman still waits on, or a castle that carries a side's
    // tag, kills nobody.
    StickmanController* opponent = other->find<StickmanController>();
    if (!opponent || opponent->dead) return;
    // Both die in this one callback. When the opponent's own callback for the contact comes, its
    // test for dead ends it.
    opponent->die(Cause::Contact);
    die(Cause::Contact);
    killed_ = true;
}

// ---- Death ----

void StickmanController::TriggerDeath() { die(Cause::Call); }

void StickmanController::die(Cause cause) {
    // Makes every later call harmless, so the contact, the level's end and content may all ask for
    // the same death.
    if (dead) return;
    isPicked = false;
    // Releases a living opponent so that it can be paired again; castles and the sorting entity
    // carry no pairing.
    if (host::Entity* t = target.get(); t && !isCastle(t) && t != targetManager->StickmanSorting.get())
        if (StickmanController* opponent = t->find<StickmanController>(); opponent && !opponent->dead)
            opponent->isPicked = false;
    // Called after both isPicked flags are cleared, so the manager sees the freed state.
    targetManager->friendlyFreed();
    if (Friendly)
        targetManager->RemoveTargetFromFriendlyTargets(entityRef());
    else
        targetManager->RemoveTargetFromEnemyTargets(entityRef());
    ChangeLayerToDead();
    ChangeMaterailTo(3);
    RagdollTurnOn(true);
    if (DeathParticles) scene().spawn(DeathParticles, entity().position(), host::Quat{1, 0, 0, 0});
    fadeOut_ = true;
    dead = true;
    if (host::Trace& t = world().trace(); t.enabled()) {
        const char* why = cause == Cause::Contact ? "contact" : cause == Cause::LevelEnd ? "level_end" : "call";
        t.event<events::stickman_killed>().field("side", side()).field("id", idOf(entity())).field("cause", why);
    }
}

void StickmanController::ChangeLayerToDead() {
    struct Walk {
        static void run(host::Entity& e) {
            e.setLayer(kDeadLayer);
            // Inactive children are skipped with all that hangs below them and keep their old
            // layer.
            for (auto& child : e.children())
                if (child->activeSelf()) run(*child);
        }
    };
    Walk::run(entity());
}

void StickmanController::ChangeMaterailTo(int whatMat) {
    // 1 is friendly, 2 enemy and 3 dead; other numbers leave the material as it is.
    switch (whatMat) {
        case 1:
            Renderer->setMaterial(FriendlyMaterial);
            break;
        case 2:
            Renderer->setMaterial(EnemyMaterial);
            break;
        case 3:
            Renderer->setMaterial(DeadMaterial);
            break;
        default:
            break;
    }
}

void StickmanController::FadeOut() {
    // material() is this renderer's own copy: other stickmen given the same material keep their colour.
    host::Material& material = Renderer->material();
    host::Color c = material.color();
    // Unscaled time keeps the fade going at the same pace when the game is slowed. With speed 0.5
    // and a tick of 0.02 s the opacity drops by 0.01.
    c.a -= DeadFadeOutSpeed * time().unscaledDelta;
    material.setColor(c);
    if (!(c.a < kRemoveBelowOpacity)) return;
    // Keeps the removal, its trace line and the manager's notice to one time if the fade ticks
    // again after destroy().
    if (entity().destroyed()) return;
    scene().destroy(entity());
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::stickman_faded>().field("side", side()).field("id", idOf(entity()));
    targetManager->watchRemoval(entityRef(), Friendly);
}

void StickmanController::InstantiateKickParticles() {
    if (KickParticles) scene().spawn(KickParticles, KickParticlesSpawnPoint->position(), host::Quat{1, 0, 0, 0});
}

// ---- The ragdoll ----

void StickmanController::SetRagdollColliders() {
    RagdollColliders.clear();  // a copy of a live stickman starts from its own bones
    gatherRagdollColliders(entity(), RagdollColliders);
}

void StickmanController::RagdollTurnOn(bool TurnOn) {
    if (TurnOn) {
        // The animator goes off before the bones are simulated and comes back only after they are
        // kinematic, so it never drives simulated bones.
        animator->setEnabled(false);
        switchRagdoll(RagdollColliders, true);
    } else {
        switchRagdoll(RagdollColliders, false);
        animator->setEnabled(true);
    }
}

}  // namespace game
