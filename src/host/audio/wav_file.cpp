// WavFile; see wav_file.h.
#include "host/audio/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host::audio {

namespace {
// Streams samples to disk behind a header that is written twice. open writes it with zero sizes to
// reserve its 44 bytes, write appends samples and counts them, and close goes back to the start
// and writes it again with the final count. Write errors are collected in failed_ and reported
// only by close, so a caller must check that result.
void putLE(unsigned char* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
}  // namespace

bool WavFile::open(const std::string& path, int sampleRate, std::string& error) {
    // Finishes a file that is still open, so its header gets its sizes before the handle is
    // replaced.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the audio file '" + path + "': " + std::strerror(errno);
        return false;
    }
    sampleRate_ = sampleRate;
    samples_ = 0;
    failed_ = false;
    writeHeader();
    return true;
}

void WavFile::writeHeader() {
    unsigned char h[44];
    const std::uint32_t data = samples_ * 2;
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus two bytes per sample.
    // 48000 samples give 96000 bytes of data and a size of 96036.
    putLE(h + 4, 36 + data, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLE(h + 16, 16, 4);  // the format chunk's size
    putLE(h + 20, 1, 2);   // PCM
    putLE(h + 22, 1, 2);   // mono
    putLE(h + 24, static_cast<std::uint32_t>(sampleRate_), 4);
    putLE(h + 28, static_cast<std::uint32_t>(sampleRate_) * 2, 4);  // bytes per second
    putLE(h + 32, 2, 2);                                            // bytes per sample
    putLE(h + 34, 16, 2);                                           // bits per sample
    std::memcpy(h + 36, "data", 4);
    putLE(h + 40, data, 4);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
}

void WavFile::write(const std::int16_t* samples, int count) {
    if (!file_ || count <= 0) return;
    // Little-endian on disk whatever the machine is.
    unsigned char buf[4096];
    // The buffer holds 2048 samples, so 5000 go out as 2048, 2048 and 904.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, static_cast<int>(sizeof buf / 2));
        // Going through uint16_t keeps the bit pattern of negative samples: -2 becomes 0xFFFE,
        // stored as FE FF.
        for (int i = 0; i < n; ++i) putLE(buf + 2 * i, static_cast<std::uint16_t>(samples[done + i]), 2);
        if (std::fwrite(buf, 2, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n)) failed_ = true;
        done += n;
    }
    samples_ += static_cast<std::uint32_t>(count);
}

bool WavFile::close() {
    if (!file_) return true;
    if (std::fseek(file_, 0, SEEK_SET) == 0)
        writeHeader();
    else
        failed_ = true;
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace host::audio
