// The run's sound output: the sound player fed after every frame, into the sound device in a window or into a
// WAV file headless (`--audio-out`). Headless runs without --audio-out make no sound and pay nothing for it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app/options.h"
#include "host/audio/audio_device.h"
#include "host/audio/sound_player.h"
#include "host/audio/wav_file.h"
#include "host/core/world.h"

namespace host::app {

/// Opens the sound device for mono 16-bit samples at `sampleRate`; null, with the reason in `error`, when
/// there is none.
using AudioDeviceOpener = std::function<std::unique_ptr<audio::AudioDevice>(int sampleRate, std::string& error)>;
/// The opener windowed runs call, once per run: SDL's unless a test put in its own.
AudioDeviceOpener& audioDeviceOpener();
/// SDL's opener (the default).
std::unique_ptr<audio::AudioDevice> openSdlAudioDevice(int sampleRate, std::string& error);

class AudioOutput {
public:
    /// Loads the sounds of the content folder and starts the player: into `--audio-out` when it is given,
    /// else (in a window) into the device, opened after the first frame. A device that cannot be opened logs one
    /// line and the game plays silently; a content folder without sounds opens none. Null, with the errors logged, when
    /// the sound files have errors or the WAV file cannot be made.
    static std::unique_ptr<AudioOutput> start(World& world, const Options& options);

    /// The content folder's sounds, read and made into samples: touches no world, so the window's start-up runs
    /// it beside its own. A sound file's errors make `ok` false and are kept as lines, logged by `start`.
    struct Sounds {
        bool ok = false;
        std::vector<std::string> errors;
        audio::SoundBook book;
        std::vector<std::vector<float>> samples;
    };
    static Sounds readSounds(const Options& options);
    /// `start` with the sounds read already.
    static std::unique_ptr<AudioOutput> start(World& world, const Options& options, Sounds sounds);
    ~AudioOutput();

    /// After each frame: the WAV file gets the frame's `delta` seconds of samples; the device's queue is
    /// topped up to a little more than a frame ahead.
    void afterFrame(float delta);
    /// Whether a sound is playing into the device (its queue must then be topped up every frame).
    bool playing() const { return device_ && player_.mixer().playing() > 0; }
    /// Completes the WAV file; false, with a line logged, when writing it failed.
    bool finish();

    const audio::SoundPlayer& player() const { return player_; }

private:
    AudioOutput(World& world, Sounds&& sounds) : player_(world, sounds.book, std::move(sounds.samples)) {}
    /// Opens the device, once, after the first frame (a machine without one plays silently with one line).
    void openDevice();
    audio::SoundPlayer player_;
    std::unique_ptr<audio::AudioDevice> device_;
    bool deviceDue_ = false;
    audio::WavFile wav_;
    std::string wavPath_;
    std::vector<std::int16_t> block_;
};

}  // namespace host::app
