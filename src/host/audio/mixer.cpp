// The mixer; see mixer.h.
#include "host/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace host::audio {

// Voices refer to sounds by index and keep their own read position; play() appends voices, and
// mix() advances them, sums them, drops the finished ones and limits the result. The limiter's
// peak and the last volume carry over from block to block, so blocks must be mixed in playing
// order. Nothing here locks, so calls must not overlap.
Mixer::Mixer(int sampleRate)
    : fadeLength_(std::max(1, sampleRate / 250)), release_(static_cast<float>(std::exp(-1.0 / (0.08 * sampleRate)))) {}

int Mixer::add(std::vector<float> samples, int voiceLimit) {
    sounds_.push_back({std::move(samples), std::max(1, voiceLimit)});
    return static_cast<int>(sounds_.size()) - 1;
}

void Mixer::play(int sound, float gain, float speed) {
    if (sound < 0 || sound >= static_cast<int>(sounds_.size()) || sounds_[sound].samples.empty()) return;
    int live = 0;
    for (const Voice& v : voices_)
        if (v.sound == sound && v.fadeLeft < 0) ++live;
    // Fading voices are not counted, so one steal is enough, and a sound may briefly have more
    // voices than its limit.
    if (live >= sounds_[sound].voiceLimit)
        for (Voice& v : voices_)
            if (v.sound == sound && v.fadeLeft < 0) {
                steal(v);
                break;
            }
    if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
    // The speed floor keeps the position moving forward, so a voice started at zero or negative
    // speed still ends.
    voices_.push_back({sound, 0.0, std::max(speed, 0.01f), gain, -1});
}

void Mixer::mix(std::int16_t* out, int frames, float volume) {
    if (frames <= 0) return;
    sum_.assign(static_cast<std::size_t>(frames), 0.0f);
    for (Voice& v : voices_) {
        const std::vector<float>& s = sounds_[v.sound].samples;
        const double end = static_cast<double>(s.size());
        for (int i = 0; i < frames && v.position < end; ++i) {
            const auto at = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(at));
            // Past the last sample the interpolation heads to zero. At position 2.25, between 0.4
            // and 0.8, the value is 0.5.
            const float next = at + 1 < s.size() ? s[at + 1] : 0.0f;
            float g = v.gain;
            if (v.fadeLeft >= 0) {
                if (v.fadeLeft == 0) {
                    v.position = end;
                    break;
                }
                g *= static_cast<float>(v.fadeLeft--) / static_cast<float>(fadeLength_);
            }
            sum_[static_cast<std::size_t>(i)] += (s[at] + (next - s[at]) * frac) * g;
            v.position += v.speed;
        }
    }
    std::erase_if(voices_, [&](const Voice& v) {
        return v.position >= static_cast<double>(sounds_[v.sound].samples.size()) || v.fadeLeft == 0;
    });

    const float target = std::clamp(volume, 0.0f, 1.0f);
    const float start = volume_;
    for (int i = 0; i < frames; ++i) {
        // Using i + 1 makes the last frame land on the target, where the next block's ramp starts.
        const float g = start + (target - start) * static_cast<float>(i + 1) / static_cast<float>(frames);
        float x = sum_[static_cast<std::size_t>(i)] * g;
        // An infinity reaching the follower would never decay, silencing all later output.
        if (!std::isfinite(x)) x = 0;
        // The follower is never below the sample's own level, so the gain it gives keeps this very sample
        // within the ceiling: no look-ahead is needed.
        peak_ = std::max(std::abs(x), peak_ * release_);
        if (peak_ > kCeiling) x *= kCeiling / peak_;
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(x, -kCeiling, kCeiling) * 32767.0f));
    }
    volume_ = target;
}

}  // namespace host::audio
