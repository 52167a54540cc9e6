// Capped reads of regular files; see file_read.h.
#include "host/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

// Uses the largest unit that divides the count exactly, so nothing is rounded: 1048576 gives "1
// MiB", but 1536 gives "1536 bytes".
std::string byteSize(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// `problem` is set on every result except Read. `text` stays untouched until the size check
// passes, and a failure during reading leaves the part read so far in it.
FileRead readFileCapped(const std::string& path, std::size_t maxBytes, std::string& text, std::string& problem) {
    // Non-blocking, so a FIFO at the path cannot stall the open; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = std::strerror(errno);
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    FileRead result = FileRead::Read;
    struct stat st {};
    // Queries the open descriptor rather than the path, so the checks apply to the very file read
    // below, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
        result = FileRead::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        result = FileRead::NotRegular;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem = "larger than " + byteSize(maxBytes);
        result = FileRead::TooLarge;
    } else {
        text.clear();
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::strerror(errno);
                result = FileRead::Failed;
                // Leaves only the loop, so the descriptor is still closed below.
                break;
            }
            if (n == 0) break;
            // Tested before appending, so `text` never exceeds the cap: with a cap of 100000,
            // 65536 bytes held and 40000 more arriving give TooLarge.
            if (text.size() + static_cast<std::size_t>(n) > maxBytes) {  // it grew while being read
                problem = "larger than " + byteSize(maxBytes);
                result = FileRead::TooLarge;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

}  // namespace host
