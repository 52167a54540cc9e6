// SoundPlayer: the game's sounds. Listens to the world's trace, starts the effect of the first rule that matches
// each event, and mixes the playing voices on request, at the volume the settings hold at that moment
// ("MasterVolume" 0..100, default 80; "SoundEffects" 0 or 1, default 1). No device here: the window's output
// and the headless WAV file both ask it for samples.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/audio/mixer.h"
#include "host/audio/sound_book.h"
#include "host/core/world.h"

namespace host::audio {

class SoundPlayer : public TraceListener {
public:
    /// Samples per second of everything the player makes.
    static constexpr int kSampleRate = 48000;

    /// Makes every effect's samples and starts listening to `world`'s trace (the world outlives the player).
    SoundPlayer(World& world, const SoundBook& book, int sampleRate = kSampleRate);
    /// The same with the samples made already (`makeSamples` of the same book and rate).
    SoundPlayer(World& world, const SoundBook& book, std::vector<std::vector<float>> samples,
                int sampleRate = kSampleRate);
    /// Every effect's samples, in the book's order: pure work, which the window does beside its start-up.
    static std::vector<std::vector<float>> makeSamples(const SoundBook& book, int sampleRate = kSampleRate);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void onTraceEvent(const TraceEventView& event) override;

    /// Mixes the next `frames` samples into `out`, reading the volume settings now.
    void mix(std::int16_t* out, int frames);
    /// How many samples `seconds` of play take, carrying the fractions over from call to call, so frames of
    /// any length add up to the right count and the same frames give the same counts.
    int samplesFor(double seconds);

    int sampleRate() const { return sampleRate_; }
    /// Times effect `effect` (an index into the book's effects) was started.
    int starts(int effect) const { return starts_[static_cast<std::size_t>(effect)]; }
    const Mixer& mixer() const { return mixer_; }

private:
    World& world_;
    int sampleRate_;
    Mixer mixer_;
    std::vector<SoundRule> rules_;
    std::vector<float> vary_;                                       // per effect
    std::vector<int> starts_;                                       // per effect
    std::map<std::string, std::vector<int>, std::less<>> byEvent_;  // rule indices by event name, in file order
    bool enabled_ = true;                                           // "SoundEffects" at the last mix
    double owed_ = 0;                                               // fractional samples not yet made
    std::uint64_t random_ = 0x2545f4914f6cdd1dull;  // pitch variation; its own, so the game's is untouched
};

}  // namespace host::audio
