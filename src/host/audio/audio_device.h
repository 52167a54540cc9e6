// AudioDevice: where the window's sound goes, a queue the device plays from. SDL's lives in host/app (the one
// folder that includes SDL); tests put in one of their own.
#pragma once

#include <cstdint>

namespace host::audio {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Mono samples queued and not yet played.
    virtual int queued() const = 0;
    /// Appends mono samples to the queue.
    virtual void queue(const std::int16_t* samples, int count) = 0;
};

}  // namespace host::audio
