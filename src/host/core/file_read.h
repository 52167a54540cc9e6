// Reading a file the program is given (a scene, an input script, the settings): a regular file only, and never
// more than a cap, so a folder, a FIFO or a never-ending device gives a clear error rather than a hang or an
// allocation the machine cannot make.
#pragma once

#include <cstddef>
#include <string>

namespace host {

enum class FileRead { Read, Missing, NotRegular, TooLarge, Failed };

/// Reads the whole file at `path` into `text` when it is a regular file of at most `maxBytes`. Otherwise says
/// why in `problem` ("not a regular file", "larger than 16 MiB", or the system's reason).
FileRead readFileCapped(const std::string& path, std::size_t maxBytes, std::string& text, std::string& problem);

/// "64 KiB", "16 MiB": a cap as messages give it.
std::string byteSize(std::size_t bytes);

}  // namespace host
