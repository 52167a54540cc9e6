// WavFile: 16-bit mono PCM samples written to a .wav file as they come (`--audio-out`); the header's sizes are
// filled in when it closes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host::audio {

class WavFile {
public:
    WavFile() = default;
    ~WavFile() { close(); }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    /// Creates (truncates) the file; false with the reason in `error`.
    bool open(const std::string& path, int sampleRate, std::string& error);
    void write(const std::int16_t* samples, int count);
    /// Writes the sizes into the header and closes the file; false when a write failed on the way.
    bool close();
    bool isOpen() const { return file_ != nullptr; }

private:
    void writeHeader();
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    std::uint32_t samples_ = 0;
    bool failed_ = false;
};

}  // namespace host::audio
