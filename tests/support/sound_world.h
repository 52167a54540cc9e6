// Test support for the sound tests: a component that writes trace events in its frame ticks, so sounds start
// through the real frame loop and the trace, as the game's do, and a world whose sound player mixes them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/audio/sound_book.h"
#include "host/audio/sound_player.h"
#include "host/core/world.h"

namespace testing_support {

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
                host::TraceLine line = t.untypedEvent(e.name);
                for (const auto& [key, value] : e.fields) line.field(key, value);
            }
    }
};

/// A world with a storm of events and a player listening to it; `mixFrames` runs frames and keeps the samples
/// of each frame's game time, as `--audio-out` does.
struct SoundWorld {
    host::TestWorld world;
    host::audio::SoundPlayer player;
    EventStorm& storm;
    std::vector<std::int16_t> samples;

    explicit SoundWorld(const host::audio::SoundBook& book)
        : player(world, book), storm(world.scene().createEntity("Storm").addComponent<EventStorm>()) {
        world.scene().start();
    }
    void mixFrames(int n) {
        for (int i = 0; i < n; ++i) {
            world.step();
            const int count = player.samplesFor(world.frameDelta);
            const std::size_t at = samples.size();
            samples.resize(at + static_cast<std::size_t>(count));
            player.mix(samples.data() + at, count);
        }
    }
    int peak(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        int p = 0;
        for (std::size_t i = from; i < std::min(to, samples.size()); ++i) p = std::max(p, std::abs(int(samples[i])));
        return p;
    }
};

}  // namespace testing_support
