// Fuzz target: any bytes as an input script (`--input`). A script that parses writes back as lines that parse
// into the same events, and its first frames play through the feed over an empty world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/app/input_script.h"
#include "host/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        host::setErrorSink([](std::string_view) {});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::app::InputEvent> events;
    std::string error;
    if (!host::app::parseInputScript(text, "fuzz.input", events, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::string written;
    for (const host::app::InputEvent& e : events) written += host::app::formatInputEvent(e) + "\n";
    std::vector<host::app::InputEvent> again;
    if (!host::app::parseInputScript(written, "again.input", again, error) || again.size() != events.size())
        std::abort();
    for (std::size_t i = 0; i < events.size(); ++i)
        if (host::app::formatInputEvent(again[i]) != host::app::formatInputEvent(events[i])) std::abort();

    host::World world;
    host::app::ScriptedInput input(std::move(events), {540, 960});
    world.setFrameDriver(&input);
    for (int i = 0; i < 4; ++i) world.frame(1.0f / 60.0f);
    world.setFrameDriver(nullptr);
    return 0;
}
