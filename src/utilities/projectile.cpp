// Projectile: flight, fuse, knock-back and explosion; see projectile.h.
#include "utilities/projectile.h"

#include <cmath>

#include "host/core/entity.h"
#include "host/core/scene.h"
#include "host/core/trace.h"
#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "utilities/trace_events.h"

namespace game {

namespace {
// Moves a projectile each frame according to its flight type and ends it through one shared exit.
// The first frame settles the starting heading or arms the ballistic launch; after that, the frame
// tick checks for a lost target, low height and a spent fuse before it moves anything. A touch on
// a tagged entity reaches the same exit from the overlap event. BlowUp passes its reason to
// Explosion through a member, because Explosion takes no arguments and can also be called
// directly.
constexpr float kLowestHeight = -0.2f;
constexpr const char* kPlayerTag = "Player";
}  // namespace

const char* turretTypeName(TurretType type) {
    switch (type) {
        case TurretType::Single:
            return "Single";
        case TurretType::Dual:
            return "Dual";
        case TurretType::Catapult:
            return "Catapult";
    }
    return "unknown";
}

void Projectile::declare(host::Fields<Projectile>& f) {
    f.enumeration("type", &Projectile::type,
                  {{"Single", TurretType::Single}, {"Dual", TurretType::Dual}, {"Catapult", TurretType::Catapult}});
    HOST_FIELD(f, target, host::optional);
    HOST_FIELD(f, lockOn);
    HOST_FIELD(f, speed);
    HOST_FIELD(f, turnSpeed);
    HOST_FIELD(f, catapult);
    HOST_FIELD(f, knockBack);
    HOST_FIELD(f, boomTimer);
    HOST_FIELD(f, explosion, host::optional);
}

void Projectile::onFirstFrame() {
    // Armed here rather than at creation, because the launcher sets the flag only after spawning
    // the projectile.
    if (catapult) lockOn = true;
    // Without a target there is nothing to face; the frame tick blows the projectile up.
    if (type != TurretType::Single || !target) return;
    const host::Vec3 toTarget = target->position() - entity().position();
    // Standing on the target gives no direction: keep the launch heading rather than snapping to identity.
    if (host::normalize(toTarget) != host::Vec3(0.0f)) entity().setRotation(host::lookRotation(toTarget));
}

void Projectile::onFrame() {
    // Must come first: the Dual and Catapult branches below dereference the target.
    if (!target) {
        BlowUp("target_gone");
        return;
    }
    host::Entity& self = entity();
    if (self.position().y < kLowestHeight) BlowUp("fell");
    boomTimer -= delta();
    // Strictly below zero: a fuse of 1 with frames of 0.25 s reaches exactly 0 on the fourth frame
    // and blows on the fifth.
    if (boomTimer < 0) BlowUp("timeout");

    const float d = delta();
    switch (type) {
        case TurretType::Single:
            self.translate(self.forward() * speed * d * 2.0f, host::Space::World);
            break;
        case TurretType::Dual: {
            // The new heading is worked out before the move but applied after it, so this frame
            // still travels along the old one. The turn is capped at turnSpeed * d radians.
            const host::Vec3 direction =
                host::rotateTowards(self.forward(), target->position() - self.position(), turnSpeed * d);
            self.translate({0, 0, speed * d}, host::Space::Self);
            self.setRotation(host::lookRotation(direction));
            break;
        }
        case TurretType::Catapult:
            if (lockOn) {
                self.getComponent<host::Rigidbody>()->setVelocity(
                    CalculateCatapult(target->position(), self.position(), 1));
                // Launches once; setting the velocity again each frame would cancel the pull of
                // gravity on the arc.
                lockOn = false;
            }
            break;
    }
}

host::Vec3 Projectile::CalculateCatapult(host::Vec3 target, host::Vec3 origen, float time) const {
    const host::Vec3 h{target.x - origen.x, 0, target.z - origen.z};
    const float horizontalDistance = std::sqrt(h.x * h.x + h.z * h.z);
    // With gravity 10, a target 2 higher and time 1, this gives 2 + 5 = 7; gravity takes back 5
    // over that second, leaving the body 2 higher.
    const float verticalSpeed = (target.y - origen.y) / time + std::fabs(scene().gravity.y) * 0.5f * time;
    const host::Vec3 horizontal = host::normalize(h) * (horizontalDistance / time);
    return {horizontal.x, verticalSpeed, horizontal.z};
}

void Projectile::onOverlapBegin(host::Collider& other) {
    host::Entity& player = other.entity();
    if (!player.compareTag(kPlayerTag)) return;
    const host::Vec3 n = host::normalize(player.position() - entity().position());
    const host::Vec3 from = player.position();
    // The direction is normalized in 3D but only x and z are used, so a height difference shortens
    // the push: an offset of (3, 4, 0) with knockBack 0.1 moves x by 0.06. Height is set to 1
    // whatever it was.
    player.setPosition({from.x + n.x * knockBack, 1, from.z + n.z * knockBack});
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::projectile_knock_back>()
            .field("type", turretTypeName(type))
            .field("entity", player.name())
            .field("pushed", static_cast<double>(std::hypot(n.x * knockBack, n.z * knockBack)));
    BlowUp("player");
}

void Projectile::BlowUp(const char* cause) {
    blowUpCause_ = cause;
    Explosion();
    // Restores the default, so a direct call to Explosion is traced as "called".
    blowUpCause_ = "called";
}

void Projectile::Explosion() {
    if (host::Trace& t = world().trace(); t.enabled())
        t.event<events::projectile_blown_up>().field("type", turretTypeName(type)).field("cause", blowUpCause_);
    if (explosion) scene().spawn(explosion, entity().position(), entity().rotation());
    scene().destroy(entity());
}

}  // namespace game
