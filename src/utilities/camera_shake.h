// CameraShake: shakes its entity (the main camera) for a moment when a turret takes a blow and harder when one
// falls, then puts it back exactly where it rests. Runs on scaled time, so a paused game holds the view still.
#pragma once

#include <cstdint>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/random.h"

namespace host {
class Scene;
}

namespace game {

class CameraShake : public host::Component {
public:
    /// Largest offset of a turret's damage pulse, world units.
    float HitAmplitude = 0.08f;
    /// Seconds the damage pulse's shake lasts.
    float HitDuration = 0.25f;
    /// Largest offset when a turret falls, world units.
    float FallAmplitude = 0.35f;
    /// Seconds the fall's shake lasts.
    float FallDuration = 0.7f;
    /// Oscillations per second.
    float Frequency = 18;

    /// Starts a shake of `amplitude` world units fading out over `duration` seconds, unless a stronger one is
    /// still running.
    void Shake(float amplitude, float duration);
    void TurretHit() { Shake(HitAmplitude, HitDuration); }
    void TurretFell() { Shake(FallAmplitude, FallDuration); }
    /// The main camera's shake, or null when the scene has none.
    static CameraShake* OfMainCamera(host::Scene& scene);

    /// Whether a shake is running.
    bool shaking() const { return duration_ > 0; }
    /// The local position the camera rests at (valid while shaking).
    host::Vec3 restPosition() const { return rest_; }

    void onCreate() override;
    void onFrame() override;
    static void declare(host::Fields<CameraShake>& f);

private:
    /// The offset, in the parent's space, `elapsed_` seconds into the shake.
    host::Vec3 offsetNow() const;

    host::Random random_;  // its own, from the seed: a shake never changes what the game draws
    host::Vec3 rest_{0, 0, 0};
    host::Vec3 applied_{0, 0, 0};  // the offset written last frame
    float amplitude_ = 0, duration_ = 0, elapsed_ = 0;
    float phase_[4]{};
};

}  // namespace game
