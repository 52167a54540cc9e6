// The run's sound output and SDL's sound device; see audio_output.h.
#include "host/app/audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "host/content/content.h"
#include "host/content/sound_files.h"
#include "host/core/log.h"

namespace host::app {

namespace {

/// SDL's device in queue mode: the game thread mixes and queues, so no callback runs on another thread.
class SdlAudioDevice : public audio::AudioDevice {
public:
    explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int queued() const override { return static_cast<int>(SDL_GetQueuedAudioSize(id_) / sizeof(std::int16_t)); }
    void queue(const std::int16_t* samples, int count) override {
        SDL_QueueAudio(id_, samples, static_cast<Uint32>(count) * sizeof(std::int16_t));
    }

private:
    SDL_AudioDeviceID id_;
};

/// Samples kept queued ahead of the device: enough to ride over a slow frame, little enough to stay in step.
constexpr double kQueueAhead = 0.05;

}  // namespace

std::unique_ptr<audio::AudioDevice> openSdlAudioDevice(int sampleRate, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Opening the default device where the driver lists none only fails, after the driver's own complaints on
    // standard error (ALSA's); -1 means the driver cannot list, so it is tried.
    if (SDL_GetNumAudioDevices(0) == 0) {
        error = std::string(SDL_GetCurrentAudioDriver()) + " lists no output device";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // No changes allowed: SDL converts our format to the device's.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    return std::make_unique<SdlAudioDevice>(id);
}

AudioDeviceOpener& audioDeviceOpener() {
    static AudioDeviceOpener opener = openSdlAudioDevice;
    return opener;
}

AudioOutput::Sounds AudioOutput::readSounds(const Options& o) {
    const std::string contentDir = o.contentDir.empty() ? content::defaultContentDir() : o.contentDir;
    Sounds sounds;
    content::Errors errors;
    sounds.ok = content::loadSoundBook(contentDir, sounds.book, errors);
    sounds.errors = content::errorLines(errors);
    if (sounds.ok) sounds.samples = audio::SoundPlayer::makeSamples(sounds.book);
    return sounds;
}

std::unique_ptr<AudioOutput> AudioOutput::start(World& world, const Options& o) {
    return start(world, o, readSounds(o));
}

std::unique_ptr<AudioOutput> AudioOutput::start(World& world, const Options& o, Sounds sounds) {
    if (!sounds.ok) {
        for (const std::string& line : sounds.errors) logError(line);
        return nullptr;
    }
    const bool silent = sounds.book.effects.empty();
    std::unique_ptr<AudioOutput> out(new AudioOutput(world, std::move(sounds)));
    if (!o.audioOutPath.empty()) {
        std::string error;
        if (!out->wav_.open(o.audioOutPath, out->player_.sampleRate(), error)) {
            logError(error);
            return nullptr;
        }
        out->wavPath_ = o.audioOutPath;
        return out;
    }
    // A content folder without sounds (a fixture) needs no device. Opening one (the sound server, the driver's
    // configuration) waits until the first frame is on screen, which needs no sound.
    out->deviceDue_ = !silent;
    return out;
}

void AudioOutput::openDevice() {
    deviceDue_ = false;
    std::string error;
    if (AudioDeviceOpener& open = audioDeviceOpener(); open) device_ = open(player_.sampleRate(), error);
    if (!device_) logInfo("audio: no sound device (" + error + "); playing silently");
}

AudioOutput::~AudioOutput() { finish(); }

void AudioOutput::afterFrame(float delta) {
    if (deviceDue_) openDevice();
    int count = 0;
    if (wav_.isOpen()) {
        count = player_.samplesFor(delta);
    } else if (device_) {
        const int ahead = static_cast<int>(player_.sampleRate() * std::max(kQueueAhead, 2.0 * delta));
        count = std::max(0, ahead - device_->queued());
    } else {
        return;
    }
    if (count <= 0) return;
    block_.resize(static_cast<std::size_t>(count));
    player_.mix(block_.data(), count);
    if (wav_.isOpen())
        wav_.write(block_.data(), count);
    else
        device_->queue(block_.data(), count);
}

bool AudioOutput::finish() {
    if (!wav_.isOpen()) return true;
    if (wav_.close()) return true;
    logError("audio: writing '" + wavPath_ + "' failed");
    return false;
}

}  // namespace host::app
