// The mix, driven through the frame loop: a sum far past full scale keeps its sign (no wrap), a voice limit stops the
// oldest voice, and the settings' volume and on/off switch apply at each mix; a rule with no sound silences the events
// it matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/audio/mixer.h"
#include "host/audio/sound_player.h"
#include "support/sound_world.h"

using namespace host;
using audio::Mixer;
using audio::SoundBook;
using audio::SoundPlayer;
using testing_support::EventStorm;
using testing_support::SoundWorld;

namespace {

constexpr int kFullScale = 32767;

audio::SoundEffect effect(const char* name, audio::SoundLayer layer, float volume, int voices) {
    audio::SoundEffect e;
    e.name = name;
    e.volume = volume;
    e.voices = voices;
    e.layers = {layer};
    return e;
}

}  // namespace

TEST(Mix, ASumFarPastFullScaleKeepsItsSignAndStaysBelowIt) {
    // A square wave that stays high for its whole 40 ms: sixteen voices at full level add up to sixteen times
    // full scale, which a plain conversion would wrap to negative values.
    audio::SoundLayer high;
    high.wave = audio::Wave::Square;
    high.pitchStart = high.pitchEnd = 20;
    high.duty = 0.99f;
    high.attack = 0;
    high.hold = 0.04f;
    high.release = 0;
    SoundBook book;
    book.effects = {effect("high", high, 1, 16)};
    book.rules = {{"boom", {}, 0, 1, 1}};
    SoundWorld w(book);
    w.world.settings().setInt("MasterVolume", 100);
    w.storm.events = {{"boom", {}}};
    w.storm.repeats = 64;
    w.mixFrames(4);
    EXPECT_EQ(w.player.mixer().playing(), 0) << "the voices have ended";
    const std::size_t sounding = 48000 * 38 / 1000;
    for (std::size_t i = 1; i < sounding; ++i) {
        ASSERT_GT(w.samples[i], 0) << "sample " << i;
        ASSERT_LE(w.samples[i], std::lround(Mixer::kCeiling * kFullScale)) << "sample " << i;
    }
}

TEST(Mix, AVoiceLimitStopsTheOldestVoice) {
    // Three starts of a steady sound at levels 0.1, 0.2 and 0.4 with room for two: the first fades out within
    // a few milliseconds and the two newest play on.
    Mixer mixer(48000);
    const int steady = mixer.add(std::vector<float>(48000, 0.25f), 2);
    std::vector<std::int16_t> out(1000);
    mixer.mix(out.data(), 1, 1);  // the volume's ramp up from silence, out of the way
    mixer.play(steady, 0.1f, 1);
    mixer.play(steady, 0.2f, 1);
    mixer.play(steady, 0.4f, 1);
    EXPECT_EQ(mixer.playing(), 3) << "the stolen voice is still fading";
    mixer.mix(out.data(), 1000, 1);
    EXPECT_EQ(mixer.playing(), 2);
    EXPECT_NEAR(out[999], 0.25 * (0.2 + 0.4) * kFullScale, 2);
    EXPECT_GT(out[0], out[999]) << "the stolen voice fades rather than stopping at once";
}

TEST(Mix, VolumeAndOnOffComeFromTheSettingsAtEachMix) {
    audio::SoundLayer tone;
    tone.attack = 0.001f;
    tone.hold = 0.5f;
    tone.release = 0.001f;
    SoundBook book;
    book.effects = {effect("tone", tone, 0.5f, 1)};
    book.rules = {{"beep", {}, 0, 1, 1}};
    struct Case {
        const char* what;
        int masterVolume;  // -1: not set
        int soundEffects;  // -1: not set
        double peak;       // of the steady part, as a fraction of full scale
    };
    // Loudness follows the square of the volume setting (80 by default).
    const std::vector<Case> cases = {{"defaults", -1, -1, 0.5 * 0.64},        {"MasterVolume 100", 100, -1, 0.5},
                                     {"MasterVolume 40", 40, -1, 0.5 * 0.16}, {"MasterVolume 0", 0, -1, 0},
                                     {"MasterVolume past 100", 250, -1, 0.5}, {"SoundEffects 0", 100, 0, 0}};
    for (const Case& c : cases) {
        SoundWorld w(book);
        if (c.masterVolume >= 0) w.world.settings().setInt("MasterVolume", c.masterVolume);
        if (c.soundEffects >= 0) w.world.settings().setInt("SoundEffects", c.soundEffects);
        w.storm.events = {{"beep", {}}};
        w.mixFrames(10);
        EXPECT_NEAR(w.peak(1600), c.peak * kFullScale, 0.01 * kFullScale) << c.what;
    }
    // Switched off while a sound plays: silence from that mix on, and no new starts.
    SoundWorld w(book);
    w.storm.events = {{"beep", {}}};
    w.storm.frames = 100;
    w.mixFrames(5);
    EXPECT_GT(w.peak(), 0);
    w.world.settings().setInt("SoundEffects", 0);
    const std::size_t off = w.samples.size();
    w.mixFrames(5);
    EXPECT_EQ(w.peak(off), 0) << "silent from the first mix after the switch";
    EXPECT_EQ(w.player.mixer().playing(), 0);
}
