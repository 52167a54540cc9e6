// The sounds as data: effects (layers of oscillators or noise with an envelope and a pitch sweep) and the rules
// that map trace events to effects. Read from content/sounds/ by host/content; made into samples by synth.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One voice of an effect: a waveform through an attack-decay-hold-release envelope, its pitch sliding
/// exponentially from `pitchStart` to `pitchEnd` over the layer's length.
struct SoundLayer {
    Wave wave = Wave::Sine;
    float pitchStart = 440;  ///< Hz at the layer's start (for noise: new random values per second).
    float pitchEnd = 440;    ///< Hz at its end.
    float duty = 0.5f;       ///< Square waves: the fraction of each period spent high.
    float delay = 0;         ///< Seconds from the effect's start to this layer's.
    float attack = 0.005f;   ///< Seconds from silence to full level.
    float decay = 0;         ///< Seconds from full level down to `sustain`.
    float sustain = 1;       ///< Level held after the decay, 0..1.
    float hold = 0;          ///< Seconds at the sustain level.
    float release = 0.05f;   ///< Seconds from the sustain level to silence.
    float volume = 1;        ///< Level of this layer against the others, 0..1.
    float lowpass = 0;       ///< One-pole low-pass cut-off in Hz; 0 leaves the layer unfiltered.

    float length() const { return attack + decay + hold + release; }
};

/// A named effect. Its samples are scaled so their peak is `volume`.
struct SoundEffect {
    std::string name;
    float volume = 0.5f;  ///< Peak level of the made samples, 0..1.
    int voices = 4;       ///< At most this many play at once; another start stops the oldest (a short fade).
    float vary = 0;       ///< Each start's pitch is moved by up to this fraction up or down.
    std::vector<SoundLayer> layers;
};

/// Plays `effect` for an event named `event` whose fields hold the `when` values (compared as the trace writes
/// them: `friendly`, `3`, `true`).
struct SoundRule {
    std::string event;
    std::vector<std::pair<std::string, std::string>> when;
    static constexpr int kSilent = -1;  ///< `sound: none`: the events it matches play nothing.
    int effect = 0;                     ///< Index into SoundBook::effects, or kSilent.
    float volume = 1;                   ///< Level of this start, 0..1.
    float pitch = 1;                    ///< Playback speed: 2 is an octave up.
};

/// Everything content/sounds/ says: the effects, and the rules in file order (the first that matches wins).
struct SoundBook {
    std::vector<SoundEffect> effects;
    std::vector<SoundRule> rules;
};

}  // namespace host::audio
