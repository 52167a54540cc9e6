// Fuzz target: any bytes as a settings file's text. What parses writes back as text that parses into the same
// values; what does not says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "host/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int> values;
    std::string problem, repeats;
    if (!host::parseSettings(text, values, problem, repeats)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    std::string written;
    for (const auto& [key, value] : values) written += key + "=" + std::to_string(value) + "\n";
    std::map<std::string, int> again;
    std::string repeatsAgain;
    if (!host::parseSettings(written, again, problem, repeatsAgain) || again != values || !repeatsAgain.empty())
        std::abort();
    return 0;
}
