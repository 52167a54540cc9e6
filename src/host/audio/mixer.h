// The mixer: plays made samples on voices and mixes them into 16-bit samples through a limiter, so any number
// of sounds at once stays below full scale and never wraps.
#pragma once

#include <cstdint>
#include <vector>

namespace host::audio {

class Mixer {
public:
    /// Highest level the limiter lets out, as a fraction of full scale (about -0.9 dB).
    static constexpr float kCeiling = 0.9f;
    /// Voices playing at once over all sounds; a start beyond it stops the oldest voice.
    static constexpr int kMaxVoices = 64;

    explicit Mixer(int sampleRate);

    /// Adds a sound of `samples` (-1..1) of which at most `voiceLimit` voices play at once; returns its index.
    int add(std::vector<float> samples, int voiceLimit);
    /// Starts sound `sound` at `gain` and playback speed `speed` (2: an octave up). When its voice limit is
    /// reached, the oldest of its voices is stolen: it fades out over a few milliseconds and the new one starts.
    void play(int sound, float gain, float speed);
    /// Stops every voice at once.
    void stopAll() { voices_.clear(); }
    /// Voices playing now, fading ones included.
    int playing() const { return static_cast<int>(voices_.size()); }

    /// Mixes the next `frames` samples into `out`. `volume` (0..1) is reached by a ramp over the block, so a
    /// change does not click; the limiter's gain drops at once when the mix would pass kCeiling and recovers
    /// over about 80 ms.
    void mix(std::int16_t* out, int frames, float volume);

private:
    struct Sound {
        std::vector<float> samples;
        int voiceLimit = 1;
    };
    struct Voice {
        int sound = 0;
        double position = 0;  // in samples of the sound
        float speed = 1;
        float gain = 1;
        int fadeLeft = -1;  // samples left of a stolen voice's fade; -1 while it plays on
    };
    void steal(Voice& v) { v.fadeLeft = fadeLength_; }

    int fadeLength_;
    float release_;  // per-sample decay of the limiter's peak follower
    std::vector<Sound> sounds_;
    std::vector<Voice> voices_;  // oldest first
    std::vector<float> sum_;     // the block's mix before the limiter, kept between calls
    float peak_ = 0;             // the limiter's peak follower
    float volume_ = 0;           // the volume the last block ended at
};

}  // namespace host::audio
