// Test support for the sound tests: a component that writes trace events in its frame ticks, so sounds start
// through the real frame loop and the trace, as the game's do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/audio/sound_book.h"
#include "host/core/world.h"

namespace audio_test {

/// Writes `events` `repeats` times in each of its first `frames` frame ticks.
class EventStorm : public host::Component {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    std::vector<Event> events;
    int repeats = 1;
    int frames = 1;

    /// One event per rule of `book`, with the fields the rule looks for.
    static std::vector<Event> everyRule(const host::audio::SoundBook& book) {
        std::vector<Event> out;
        for (const host::audio::SoundRule& r : book.rules) out.push_back({r.event, r.when});
        return out;
    }

    void onFrame() override {
        if (frames-- <= 0) return;
        host::Trace& t = world().trace();
        if (!t.enabled()) return;
        for (int i = 0; i < repeats; ++i)
            for (const Event& e : events) {
                host::TraceLine line = t.event(e.name);
                for (const auto& [key, value] : e.fields) line.field(key, value);
            }
    }
};

}  // namespace audio_test
