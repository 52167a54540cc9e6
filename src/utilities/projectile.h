// Projectile: a fired projectile with three kinds of flight: straight (Single), homing (Dual) and ballistic
// (Catapult). It blows up, spawning its explosion effect and removing itself, when its target is gone, when it
// drops below a height of -0.2, when its fuse runs out, or when it touches a "Player" entity, which it first
// knocks back. A ProjectileLauncher sets its target and flight type before its first frame.
#pragma once

#include <cstdint>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"

namespace game {

enum class TurretType : std::int32_t { Single = 1, Dual = 2, Catapult = 3 };

/// The flight type's name as content writes it ("Single").
const char* turretTypeName(TurretType type);

class Projectile : public host::Component {
public:
    TurretType type = TurretType::Single;
    /// What the projectile flies at; set by the launcher.
    host::Ref<host::Entity> target;
    /// Catapult only: the launch velocity is still to be applied; cleared once applied.
    bool lockOn = false;
    /// World units per second (Single flies at twice this).
    float speed = 1;
    /// Dual only: turning rate, radians per second.
    float turnSpeed = 1;
    /// Sets lockOn on the first frame.
    bool catapult = false;
    /// How far a touched "Player" entity is pushed, world units.
    float knockBack = 0.1f;
    /// Seconds left before the projectile blows up by itself.
    float boomTimer = 1;
    /// Effect spawned where the projectile blows up; none: it just goes.
    host::TemplateRef explosion;

    static void declare(host::Fields<Projectile>& f);

    void onFirstFrame() override;
    void onFrame() override;
    /// Knocks a "Player" entity back and blows up.
    void onOverlapBegin(host::Collider& other) override;

    /// Spawns the explosion at the projectile's pose and destroys its entity (gone at the end of the frame).
    void Explosion();

private:
    /// The velocity that carries a body from origen through target in `time` seconds under the scene's gravity.
    host::Vec3 CalculateCatapult(host::Vec3 target, host::Vec3 origen, float time) const;
    /// Explosion(), traced with why.
    void BlowUp(const char* cause);

    const char* blowUpCause_ = "called";
};

}  // namespace game
