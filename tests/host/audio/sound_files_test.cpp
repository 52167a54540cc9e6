// The sound files: each mistake in effects.yaml or events.yaml (an event or field the trace event table lacks
// included) is a load error at its file, line and column,
// every error of both files comes out in one pass, and `--check` reports them.
#include "host/content/sound_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/content/content.h"
#include "host/core/trace_events.h"

using namespace host;

namespace {

const char* const kGoodEffects = R"(launch:
  layers:
    - { wave: square, pitch: [300, 900], decay: 0.1 }
)";

// The events the rules below name; the game registers its own the same way.
constexpr TraceEventType kPaint{"paint", "cell, side, by, was", "the test"};
// Rules match the string, not the constant's name: a rule has to say shape_launched. The second
// string is the field list that the messages repeat and that a rule's `when` keys are checked
// against.
constexpr TraceEventType kLaunched{"shape_launched", "side, template, rotation", "the test"};
constexpr TraceEventType kCombo{"combo", "side, group, index, cells", "the test"};

// Called before each load, so each test also passes when run alone; add() therefore meets the same
// three events repeatedly within one process.
void registerEvents() {
    for (const TraceEventType* e : {&kPaint, &kLaunched, &kCombo}) traceEvents().add(*e);
}

// Loads both texts into a fresh book and error list, so no case sees another's leftovers. The file
// names are just labels for the messages. The result must be true exactly when no error was
// recorded, which is checked here for each case.
std::vector<std::string> errorsOf(const std::string& effects, const std::string& events) {
    registerEvents();
    audio::SoundBook book;
    content::Errors errors;
    const bool ok = content::soundBookFromText(effects, "effects.yaml", events, "events.yaml", book, errors);
    EXPECT_EQ(ok, errors.empty());
    return content::errorLines(errors);
}

}  // namespace

TEST(SoundFiles, EachMistakeIsAnErrorAtItsPlace) {
    struct Case {
        std::string effects;
        std::string events;
        std::vector<std::string> errors;
    };
    // Lines and columns count from 1. A bad value is reported where the value starts, an unknown
    // key where the key starts: in the second case the 5 of `pitch` is at column 29 and `atack` at
    // column 38. A key that is missing has no place of its own, so the message points at the start
    // of the map that lacks it, as 2:3 does for `layers`.
    const std::vector<Case> cases = {
        {"launch:\n  layers:\n    - { wave: sqare }\n",
         "",
         {"effects.yaml:3:15: launch.layers[0].wave: sine, square, triangle, saw or noise, got 'sqare'; did you "
          "mean 'square'?"}},
        {"launch:\n  layers:\n    - { wave: sine, pitch: [5, 900], atack: 0.1 }\n",
         "",
         {"effects.yaml:3:29: launch.layers[0].pitch: a number from 20 to 20000 Hz, got '5'",
          "effects.yaml:3:38: launch.layers[0].atack: unknown key; did you mean 'attack'?"}},
        {"launch:\n  voices: 2.5\n  layers:\n    - { wave: noise, attack: 0, release: 0 }\n",
         "",
         {"effects.yaml:2:11: launch.voices: a whole number from 1 to 16, got '2.5'",
          "effects.yaml:4:7: launch.layers[0]: a layer that lasts: attack, decay, hold and release add up to 0 s"}},
        {"launch:\n  volume: 1.5\n",
         "",
         {"effects.yaml:2:3: launch.layers: a list of one or more layers",
          "effects.yaml:2:11: launch.volume: a number from 0 to 1, got '1.5'"}},
        {std::string(kGoodEffects) + "launch:\n  layers: []\n",
         "",
         {"effects.yaml:4:1: sounds.launch: duplicate key (already given above)"}},
        {kGoodEffects,
         "- { event: shape_launched, sound: lanch }\n- { sound: launch, pitch: 9 }\n"
         "- { event: paint, when: { side: [a, b] }, sound: launch, loud: 1 }\n",
         {"events.yaml:1:35: events[0].sound: no effect named 'lanch'; did you mean 'launch'?",
          "events.yaml:2:3: events[1].event: the name of a trace event (shape_launched, paint, ...)",
          "events.yaml:2:27: events[1].pitch: a number from 0.25 to 4, got '9'",
          "events.yaml:3:33: events[2].when.side: one value (a name or a number)",
          "events.yaml:3:58: events[2].loud: unknown key; did you mean 'sound'?"}},
        {kGoodEffects,
         "- { event: comboo, when: { sidee: x }, sound: launch }\n"
         "- { event: paint, when: { sidee: enemy, by: shot, colour: red }, sound: launch }\n",
         {"events.yaml:1:12: events[0].event: no trace event named 'comboo'; did you mean 'combo'?",
          "events.yaml:2:27: events[1].when.sidee: the event paint has no field 'sidee' (its fields: cell, side, by, "
          "was); did you mean 'side'?",
          "events.yaml:2:51: events[1].when.colour: the event paint has no field 'colour' (its fields: cell, side, "
          "by, was)"}},
        {kGoodEffects,
         "{ event: paint }\n",
         {"events.yaml:1:1: events: a list of rules: { event: NAME, when: { field: value }, sound: EFFECT }"}},
        {kGoodEffects, "- { event: paint, sound: launch\n", {"events.yaml:2:1: yaml: end of map flow not found"}},
    };
    // Compares whole lists, so a missing, extra or reordered message fails too; errors of one file
    // are expected in order of position.
    for (const Case& c : cases) EXPECT_EQ(errorsOf(c.effects, c.events), c.errors) << c.effects << "---\n" << c.events;
    // The counterpart: a rule using all four keys correctly gives no message.
    EXPECT_EQ(errorsOf(kGoodEffects, "- { event: paint, when: { side: enemy }, sound: launch, pitch: 0.8 }\n"),
              std::vector<std::string>{});
}

TEST(SoundFiles, CheckReportsABadSoundFileOfTheContentFolder) {
    // Without the registration, `paint` would be an unknown event and add an error of its own.
    registerEvents();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sound_files_check";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sounds");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before checkAll reads them.
    std::ofstream(dir / "build.yaml") << "scenes: []\n";
    std::ofstream(dir / "sounds" / "effects.yaml") << kGoodEffects;
    // `paint` is a known event but not an effect, so the error belongs to the second `paint`, at
    // column 26.
    std::ofstream(dir / "sounds" / "events.yaml") << "- { event: paint, sound: paint }\n";
    std::ostringstream out;
    EXPECT_EQ(content::checkAll(dir.string(), out), 1);
    EXPECT_THAT(out.str(), ::testing::HasSubstr("sounds/events.yaml:1:26: events[0].sound: no effect named 'paint'\n"));

    audio::SoundBook book;
    content::Errors errors;
    std::filesystem::remove(dir / "sounds" / "events.yaml");
    EXPECT_TRUE(content::loadSoundBook(dir.string(), book, errors)) << "a folder may have effects and no rules";
    ASSERT_EQ(book.effects.size(), 1u);
    EXPECT_EQ(book.effects[0].layers[0].pitchEnd, 900);
    std::filesystem::remove_all(dir / "sounds");
    EXPECT_TRUE(content::loadSoundBook(dir.string(), book, errors)) << "and no sounds at all";
    // The same book held one effect after the previous load, so this also shows that a load
    // replaces the old contents.
    EXPECT_TRUE(book.effects.empty());
}
