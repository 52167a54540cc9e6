// Test components for the loader: Probe declares a field of every authored kind and records its life in a
// journal; Marker has no fields; Swatch is a small asset kind ("swatches/red" from swatches.yaml).
#pragma once

#include <string>
#include <vector>

#include "host/content/asset_kinds.h"
#include "host/core/world.h"

namespace content_test {

/// Lines like "create:first", "tick:first", "end:first", in the order they happened.
inline std::vector<std::string> journal;

class Swatch : public host::Asset {
public:
    static constexpr const char* kAssetKind = "swatch";
    int value = 0;
};

enum class Mode { Calm, Angry };

class Probe : public host::Component {
public:
    std::string Label;
    float Speed = 0;
    int Count = 0;
    bool Flag = false;
    host::Vec3 Offset{0, 0, 0};
    host::Color Tint{1, 1, 1, 1};
    Mode Temper = Mode::Calm;
    std::vector<Mode> Moods;
    host::Ref<host::Entity> Target;  // required
    host::Ref<Probe> Self;
    host::Ref<Probe> Peer;
    std::vector<host::Ref<host::Entity>> Path;
    std::vector<int> Numbers;
    host::TemplateRef Spawn;
    std::shared_ptr<Swatch> Color;
    bool Ticking = false;  ///< Starts a task that logs a tick every 0.1 s.
    int LoadAfter = -1;    ///< Frames after which to ask for a scene load.
    int LoadIndex = -1;    ///< Build index to load; -1: the next in build order.

    static void declare(host::Fields<Probe>& f) {
        f.field("Label", &Probe::Label)
            .field("Speed", &Probe::Speed, host::atLeast(0))
            .field("Count", &Probe::Count, host::between(0, 10))
            .field("Flag", &Probe::Flag)
            .field("Offset", &Probe::Offset)
            .field("Tint", &Probe::Tint)
            .enumeration("Temper", &Probe::Temper, {{"Calm", Mode::Calm}, {"Angry", Mode::Angry}})
            .enumeration("Moods", &Probe::Moods, {{"Calm", Mode::Calm}, {"Angry", Mode::Angry}})
            .field("Target", &Probe::Target)
            .field("Self", &Probe::Self, host::optional)
            .field("Peer", &Probe::Peer, host::optional)
            .field("Path", &Probe::Path, host::optional)
            .field("Numbers", &Probe::Numbers)
            .field("Spawn", &Probe::Spawn, host::optional)
            .field("Color", &Probe::Color, host::optional)
            .field("Ticking", &Probe::Ticking)
            .field("LoadAfter", &Probe::LoadAfter)
            .field("LoadIndex", &Probe::LoadIndex);
    }
    Probe() = default;
    Probe(const Probe&) = default;
    ~Probe() override {
        if (created) journal.push_back("end:" + Label);
    }
    void onCreate() override {
        created = true;
        journal.push_back("create:" + Label);
        if (Ticking) startTask(Tick());
    }
    void onFrame() override {
        if (++frames != LoadAfter) return;
        int count = world().sceneCount();
        world().loadScene(LoadIndex >= 0 ? LoadIndex : (world().activeSceneIndex() + 1) % count);
    }

private:
    host::Task Tick() {
        for (;;) {
            co_await wait(0.1f);
            journal.push_back("tick:" + Label);
        }
    }
    bool created = false;
    int frames = 0;
};

class Marker : public host::Component {};

/// Registers the test components and the swatch asset kind (idempotent).
inline void registerTestContent() {
    host::registry().add<Probe>("Probe");
    host::registry().add<Marker>("Marker");
    host::content::registerAssetKind(Swatch::kAssetKind, "swatches/",
                                     [](const std::string&, const YAML::Node& d, const std::string&,
                                        std::string& error) -> std::shared_ptr<host::Asset> {
                                         if (!d.IsMap() || !d["value"].IsScalar()) {
                                             error = "a swatch entry { value: N }";
                                             return nullptr;
                                         }
                                         auto s = std::make_shared<Swatch>();
                                         s->value = d["value"].as<int>();
                                         return s;
                                     });
}

inline std::string fixtures(const std::string& sub) { return std::string(WALLCLASH_FIXTURES_DIR) + "/content/" + sub; }

}  // namespace content_test
