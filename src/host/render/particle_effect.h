// ParticleEffect: a burst of simple particles (camera-facing quads) drawn with the effect's own renderer
// material. It plays on its first frame unless told not to, and when the burst is over it stops, disables its
// entity or removes it, as its stopAction says. Simulated headless too, so removal happens in every run.
#pragma once

#include <vector>

#include "host/render/renderer.h"

namespace host {

enum class ParticleStopAction { None, Disable, Destroy };

class ParticleEffect : public Renderer {
public:
    /// Particles emitted at once when the effect plays.
    int burstCount = 30;
    /// Seconds each particle lives.
    float lifetime = 1.0f;
    /// Initial speed range, world units per second, in a random direction within the cone.
    float speedMin = 2.0f, speedMax = 5.0f;
    /// Half angle of the emission cone around the entity's up axis, degrees (180: a full sphere).
    float coneAngle = 180.0f;
    /// Particle size in world units at birth; it shrinks to sizeEnd times this by the end of its life.
    float size = 0.2f;
    float sizeEnd = 0.0f;
    /// Acceleration applied to every particle, world units per second squared.
    Vec3 gravity{0, -9.81f, 0};
    /// Emit a new burst each time the previous one ends.
    bool loop = false;
    bool playOnStart = true;
    ParticleStopAction stopAction = ParticleStopAction::Destroy;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    /// The renderer half of the effect: a Renderer query finds the effect itself.
    Renderer& renderer() { return *this; }
    /// Starts a fresh burst (replacing any live particles).
    void play();
    /// Ends the effect now: particles vanish and the stop action runs.
    void stop();
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Current size of a particle, for drawing.
    float particleSize(const Particle& p) const;

    static void declare(Fields<ParticleEffect>& f);
    void onFirstFrame() override;
    void onFrame() override;

private:
    void finish();
    std::vector<Particle> particles_;
    bool playing_ = false;
};

}  // namespace host
