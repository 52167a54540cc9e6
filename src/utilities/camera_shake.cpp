// CameraShake: the fading wobble and the way back to the rest pose; see camera_shake.h.
#include "utilities/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/core/entity.h"
#include "host/core/scene.h"
#include "host/core/world.h"

namespace game {

void CameraShake::declare(host::Fields<CameraShake>& f) {
    HOST_FIELD(f, HitAmplitude, host::atLeast(0));
    HOST_FIELD(f, HitDuration, host::atLeast(0));
    HOST_FIELD(f, FallAmplitude, host::atLeast(0));
    HOST_FIELD(f, FallDuration, host::atLeast(0));
    HOST_FIELD(f, Frequency, host::above(0));
}

CameraShake* CameraShake::OfMainCamera(host::Scene& scene) {
    host::Entity* camera = scene.mainCamera().get();
    return camera ? camera->getComponent<CameraShake>().get() : nullptr;
}

void CameraShake::onCreate() { random_.reseed(world().seed() * 0x9E3779B97F4A7C15ull + 0x5CA1AB1Eull); }

void CameraShake::Shake(float amplitude, float duration) {
    if (amplitude <= 0 || duration <= 0) return;
    // A blow during a stronger shake adds nothing; otherwise the new one takes over from where the camera is.
    if (shaking() && amplitude_ * (1 - elapsed_ / duration_) >= amplitude) return;
    if (!shaking()) rest_ = entity().localPosition();
    amplitude_ = amplitude;
    duration_ = duration;
    elapsed_ = 0;
    for (float& p : phase_) p = random_.range(0.0f, 2 * std::numbers::pi_v<float>);
}

host::Vec3 CameraShake::offsetNow() const {
    const float t = elapsed_, w = 2 * std::numbers::pi_v<float> * Frequency;
    const float fade = 1 - t / duration_;
    const float a = amplitude_ * fade * fade;
    // Two sines per axis at unrelated rates, so the wobble does not read as a circle.
    const float x = 0.7f * std::sin(w * t + phase_[0]) + 0.3f * std::sin(1.73f * w * t + phase_[1]);
    const float y = 0.7f * std::sin(1.31f * w * t + phase_[2]) + 0.3f * std::sin(2.11f * w * t + phase_[3]);
    const host::Quat r = entity().localRotation();
    return a * (r * host::Vec3(x, y, 0));
}

void CameraShake::onFrame() {
    // Scaled time: a paused game (time scale 0) leaves the view as it is.
    if (!shaking() || delta() <= 0) return;
    host::Entity& e = entity();
    // Something else moved the camera since the last frame: it now rests where that put it.
    if (e.localPosition() != rest_ + applied_) rest_ = e.localPosition() - applied_;
    elapsed_ += delta();
    if (elapsed_ >= duration_) {
        duration_ = 0;
        applied_ = {0, 0, 0};
        e.setLocalPosition(rest_);  // exactly the rest pose, not rest plus a rounding error
        return;
    }
    applied_ = offsetNow();
    e.setLocalPosition(rest_ + applied_);
}

}  // namespace game
