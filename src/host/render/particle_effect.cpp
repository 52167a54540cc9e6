// ParticleEffect: emits a burst, moves the particles with game time and ends as its stop action says.
#include "host/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "host/core/entity.h"
#include "host/core/scene.h"

namespace host {

// Runs a burst of particles from launch to stop action. play() fills particles_ and raises
// playing_; while that flag is up, onFrame() moves and ages the particles, and once the list is
// empty it either plays again or calls finish(). stop() leaves through finish() too, so an early
// end also runs the stop action.
void ParticleEffect::declare(Fields<ParticleEffect>& f) {
    declareRenderer(f);
    HOST_FIELD(f, burstCount, between(0, 100000));
    HOST_FIELD(f, lifetime, atLeast(0));
    HOST_FIELD(f, speedMin);
    HOST_FIELD(f, speedMax);
    HOST_FIELD(f, coneAngle, between(0, 180));
    HOST_FIELD(f, size, atLeast(0));
    HOST_FIELD(f, sizeEnd, atLeast(0));
    HOST_FIELD(f, gravity);
    HOST_FIELD(f, loop);
    HOST_FIELD(f, playOnStart);
    f.enumeration("stopAction", &ParticleEffect::stopAction,
                  {{"None", ParticleStopAction::None},
                   {"Disable", ParticleStopAction::Disable},
                   {"Destroy", ParticleStopAction::Destroy}});
}

void ParticleEffect::onFirstFrame() {
    if (playOnStart) play();
}

void ParticleEffect::play() {
    // Its own generator, so effects never shift the game's seeded random sequence.
    std::minstd_rand rng(static_cast<std::uint32_t>(id() * 2654435761u + particles_.size()));
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(std::max(burstCount, 0)));
    // Read once per burst: particles in flight do not follow the entity when it moves or turns.
    const Vec3 origin = entity().position();
    const Quat rot = entity().rotation();
    const float cosMax = std::cos(glm::radians(coneAngle));
    for (int i = 0; i < burstCount; ++i) {
        // Uniform direction in the cone around +y.
        float z = 1 - unit(rng) * (1 - cosMax);
        float a = unit(rng) * 6.2831853f;
        // Circle radius at height z; max() keeps rounding from giving sqrt a negative. A coneAngle
        // of 90 makes cosMax 0, so z spans 0..1, the upper half sphere.
        float r = std::sqrt(std::max(0.f, 1 - z * z));
        Vec3 dir = rot * Vec3{r * std::cos(a), z, r * std::sin(a)};
        float speed = speedMin + (speedMax - speedMin) * unit(rng);
        particles_.push_back({origin, dir * speed, 0.f, lifetime * (0.75f + 0.25f * unit(rng))});
    }
    playing_ = true;
}

void ParticleEffect::stop() {
    if (playing_) finish();
}

float ParticleEffect::particleSize(const Particle& p) const {
    // A lifetime of 0 counts as fully aged, which avoids the division. Halfway through, size 0.2
    // with sizeEnd 0.5 gives 0.2 * (1 - 0.5 * 0.5) = 0.15.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    return size * (1 + (sizeEnd - 1) * t);
}

void ParticleEffect::onFrame() {
    if (!playing_) return;
    float dt = delta();
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!particles_.empty()) return;
    if (loop)
        play();
    else
        finish();
}

void ParticleEffect::finish() {
    // Cleared before the action runs, so a repeated stop() does nothing.
    playing_ = false;
    particles_.clear();
    switch (stopAction) {
        case ParticleStopAction::Destroy:
            scene().destroy(entity());
            break;
        case ParticleStopAction::Disable:
            entity().setActive(false);
            break;
        case ParticleStopAction::None:
            break;
    }
}

}  // namespace host
