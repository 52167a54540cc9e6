// The sound generator; see synth.h.
#include "host/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host::audio {

namespace {

// Renders an effect by adding its layers into one shared buffer and then scaling the sum by its
// peak. For each sample, addLayer reads the wave at the current phase, smooths it with a lowpass,
// applies envelope and volume, and only then advances the phase. A layer's position in the effect
// seeds its noise, so noise layers of one effect differ from each other but repeat from run to
// run.
constexpr double kTwoPi = 6.283185307179586;

/// Level of the envelope `t` seconds into the layer, 0..1.
double envelope(const SoundLayer& l, double t) {
    // Each stage takes its length off `t` before the next is tested. The strict comparisons skip a
    // stage of zero length, so its division is never reached. With attack 0.1, decay 0.2 and
    // sustain 0.5, t = 0.2 is halfway through the decay: 1 - 0.5 * 0.5 = 0.75.
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.decay) return 1.0 - (1.0 - l.sustain) * (t / l.decay);
    t -= l.decay;
    if (t < l.hold) return l.sustain;
    t -= l.hold;
    if (t < l.release) return l.sustain * (1.0 - t / l.release);
    return 0;
}

/// xorshift64: a small generator of our own, so the noise is the same on every platform.
struct Noise {
    // Must not start at zero: the shifts and xors would keep it there and every value would be -1.
    std::uint64_t state;
    double next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

void addLayer(const SoundLayer& l, std::size_t index, int rate, std::vector<float>& out) {
    const double length = l.length();
    const auto start = static_cast<std::size_t>(std::lround(l.delay * rate));
    const auto count = static_cast<std::size_t>(std::ceil(length * rate));
    // The buffer only grows, so a short or early layer leaves the tail of a longer one in place.
    if (out.size() < start + count) out.resize(start + count, 0.0f);
    // The sweep is even in ratio, not in hertz: from 400 to 100 the pitch halfway is 200. Both
    // pitches must be above zero for the logarithm.
    const double sweep = std::log(static_cast<double>(l.pitchEnd) / l.pitchStart);
    // This is the share of the gap to the new value closed at each sample; 1.0 lets the wave
    // through unfiltered.
    const double lowpass = l.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * l.lowpass / rate) : 1.0;
    Noise noise{0x9e3779b97f4a7c15ull ^ (index * 0x100000001b3ull + 1)};
    double phase = 0, held = noise.next(), filtered = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double p = phase - std::floor(phase);
        double v = 0;
        switch (l.wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * p);
                break;
            case Wave::Square:
                v = p < l.duty ? 1.0 : -1.0;
                break;
            case Wave::Triangle:
                v = 1.0 - 4.0 * std::abs(p - 0.5);
                break;
            case Wave::Saw:
                v = 2.0 * p - 1.0;
                break;
            case Wave::Noise:
                v = held;
                break;
        }
        filtered += lowpass * (v - filtered);
        out[start + i] += static_cast<float>(filtered * envelope(l, t) * l.volume);
        const double before = phase;
        // Adding up small phase steps keeps the wave continuous while the pitch moves.
        phase += l.pitchStart * std::exp(sweep * (length > 0 ? t / length : 0)) / rate;
        // Noise draws a new value when the phase enters a new cycle, so pitch sets its coarseness:
        // 4800 at a rate of 48000 holds each value for about ten samples.
        if (l.wave == Wave::Noise && std::floor(phase) != std::floor(before)) held = noise.next();
    }
}

}  // namespace

std::vector<float> synthesize(const SoundEffect& effect, int sampleRate) {
    std::vector<float> out;
    for (std::size_t i = 0; i < effect.layers.size(); ++i) addLayer(effect.layers[i], i, sampleRate, out);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // An effect with no layers or only zeros has no peak to divide by and is returned as it is.
    if (peak > 0)
        for (float& s : out) s *= effect.volume / peak;
    return out;
}

}  // namespace host::audio
