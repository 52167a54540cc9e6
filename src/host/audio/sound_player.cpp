// SoundPlayer; see sound_player.h.
#include "host/audio/sound_player.h"

#include <algorithm>
#include <cmath>

#include "host/audio/synth.h"

namespace host::audio {

// Turns trace events into sound. Construction makes one sample buffer per effect and adds it to
// the mixer in book order, so a rule's effect number indexes the mixer's sounds, `vary_` and
// `starts_` alike. Events then start voices in `onTraceEvent`, and `mix` later renders those
// voices at the current volume. The two share `enabled_`, which is refreshed only in `mix`, so a
// changed setting affects events from the next mix on.
SoundPlayer::SoundPlayer(World& world, const SoundBook& book, int sampleRate)
    : SoundPlayer(world, book, makeSamples(book, sampleRate), sampleRate) {}

std::vector<std::vector<float>> SoundPlayer::makeSamples(const SoundBook& book, int sampleRate) {
    std::vector<std::vector<float>> samples;
    for (const SoundEffect& e : book.effects) samples.push_back(synthesize(e, sampleRate));
    return samples;
}

SoundPlayer::SoundPlayer(World& world, const SoundBook& book, std::vector<std::vector<float>> samples, int sampleRate)
    : world_(world), sampleRate_(sampleRate), mixer_(sampleRate), rules_(book.rules) {
    for (std::size_t i = 0; i < book.effects.size(); ++i) {
        const SoundEffect& e = book.effects[i];
        // A buffer missing from `samples` is synthesized here, so a short or empty vector still
        // leaves the indices aligned.
        mixer_.add(i < samples.size() ? std::move(samples[i]) : synthesize(e, sampleRate), e.voices);
        vary_.push_back(e.vary);
        starts_.push_back(0);
    }
    for (std::size_t i = 0; i < rules_.size(); ++i) byEvent_[rules_[i].event].push_back(static_cast<int>(i));
    world_.trace().addListener(*this);
}

SoundPlayer::~SoundPlayer() { world_.trace().removeListener(*this); }

void SoundPlayer::onTraceEvent(const TraceEventView& event) {
    if (!enabled_) return;
    const auto found = byEvent_.find(event.name);
    if (found == byEvent_.end()) return;
    for (int index : found->second) {
        const SoundRule& rule = rules_[static_cast<std::size_t>(index)];
        // A rule without `when` pairs matches every event of its name; a field the event lacks
        // fails the rule.
        const bool matches = std::all_of(rule.when.begin(), rule.when.end(), [&](const auto& kv) {
            const std::string* value = event.field(kv.first);
            return value && *value == kv.second;
        });
        if (!matches) continue;
        // Must come before the lookups below, since kSilent is -1 and no valid index. Returning
        // also keeps later rules from playing.
        if (rule.effect == SoundRule::kSilent) return;
        float speed = rule.pitch;
        if (const float vary = vary_[static_cast<std::size_t>(rule.effect)]; vary > 0) {
            random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
            // The top 53 bits over 2^53 give a value from 0 up to but not including 1. With `vary`
            // 0.1, a unit of 0.75 multiplies the speed by 1.05.
            const double unit = static_cast<double>(random_ >> 11) / 9007199254740992.0;  // 0..1
            speed *= static_cast<float>(1.0 + vary * (2.0 * unit - 1.0));
        }
        mixer_.play(rule.effect, rule.volume, speed);
        ++starts_[static_cast<std::size_t>(rule.effect)];
        return;
    }
}

void SoundPlayer::mix(std::int16_t* out, int frames) {
    const Settings& settings = world_.settings();
    const bool enabled = settings.getInt("SoundEffects", 1) != 0;
    if (!enabled && enabled_) mixer_.stopAll();
    enabled_ = enabled;
    // Loudness follows the square of the slider, which sounds more even than a straight line.
    const float slider = static_cast<float>(std::clamp(settings.getInt("MasterVolume", 80), 0, 100)) / 100.0f;
    mixer_.mix(out, frames, enabled ? slider * slider : 0.0f);
}

int SoundPlayer::samplesFor(double seconds) {
    owed_ += std::max(0.0, seconds) * sampleRate_;
    // At 48000 per second, calls of 0.00001 s owe 0.48 each: the first two return 0, the third
    // reaches 1.44, returns 1 and carries 0.44. Negative time adds nothing.
    const double whole = std::floor(owed_);
    owed_ -= whole;
    return static_cast<int>(whole);
}

}  // namespace host::audio
