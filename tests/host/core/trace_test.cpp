// The trace: JSON lines with the frame and game time, strings escaped so every line parses, numbers that stay
// JSON; what the world writes into it by itself (scene loads, settings writes, error lines), and that lines
// wait in memory until a flush, an error line or the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/core/log.h"
#include "host/core/trace_events.h"
#include "host/core/world.h"

using namespace host;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr TraceEventType kCombo{"combo", "side, index, cells, paid, speed", "the test"};
constexpr TraceEventType kScreen{"screen", "name", "the test"};

std::string tracePath(const std::string& name) { return ::testing::TempDir() + "trace_test_" + name + ".jsonl"; }

/// One scene, built empty, named after its index.
class EmptyBuild : public SceneSource {
public:
    int sceneCount() const override { return 2; }
    bool build(int index, Scene& scene) override {
        if (index == 1) {
            logError("scene 1: broken \"on purpose\"");
            return false;
        }
        scene.setName("first");
        return true;
    }
};

TEST(Trace, StringsAreEscapedSoEveryLineStaysJson) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"two\nlines\r\tend", R"("two\nlines\r\tend")"},
        {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // well-formed UTF-8 passes as it is
        {"cut \xc3", R"("cut \ufffd")"},                               // a sequence cut short
        {"stray \xff\x80!", R"("stray \ufffd\ufffd!")"},
    };
    for (const Case& c : cases) {
        std::string out;
        Trace::appendQuoted(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// A type's field list is names with optional notes in parentheses (nested ones included); the table prints it
// for the architecture notes and refuses a second type under a name already taken.
TEST(Trace, EventTypesListTheirFieldsAndTheTableKeepsOneTypePerName) {
    static constexpr TraceEventType staged{"staged", "side, id (an entity's (own) id),x, where ()",
                                           "Someone, at times"};
    static_assert(staged.hasField("id") && staged.hasField("x") && staged.hasField("where"));
    static_assert(!staged.hasField("entity") && !staged.hasField("own"));
    std::vector<std::string> seen;
    staged.forEachField([&](std::string_view name, std::string_view note) {
        seen.push_back(std::string(name) + "|" + std::string(note));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"side|", "id|an entity's (own) id", "x|", "where|"}));

    static constexpr TraceEventType quiet{"quiet", "", "nobody"};
    static constexpr TraceEventType otherStaged{"staged", "side", "someone else"};
    TraceEventTable table;
    table.add(staged);
    table.add(quiet);
    table.add(staged);
    EXPECT_THROW(table.add(otherStaged), std::logic_error);
    EXPECT_EQ(table.find("staged"), &staged);
    EXPECT_EQ(table.find("stage"), nullptr);
    EXPECT_EQ(table.markdown(),
              "| event | fields | written by |\n|---|---|---|\n"
              "| `staged` | `side`, `id` (an entity's (own) id), `x`, `where` | Someone, at times |\n"
              "| `quiet` | (none) | nobody |\n");
    EXPECT_NE(traceEvents().find("scene"), nullptr) << "the host's own events are in the program's table";
}

TEST(Trace, NumbersKeepFourDecimalsAndStayJson) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {{0, "0"},       {2, "2"},      {13.533333, "13.5333"}, {-0.00001, "0"},
                 {-1.5, "-1.5"}, {NAN, "null"}, {INFINITY, "null"}};
    for (const Case& c : cases) {
        std::string out;
        Trace::appendNumber(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(Trace, ALineCarriesFrameTimeAndFieldsAndWaitsForAFlush) {
    const std::string path = tracePath("line");
    TestWorld world;
    std::string error;
    ASSERT_TRUE(world.openTrace(path, error)) << error;
    EXPECT_TRUE(world.trace().enabled());
    world.step(3);
    world.trace()
        .event<kCombo>()
        .field("side", "friendly")
        .field("index", 2)
        .field("cells", std::vector<int>{2, 5, 8})
        .field("paid", true)
        .field("speed", 0.5);
    EXPECT_EQ(readFile(path), "") << "buffered until a flush";
    world.trace().flush();
    EXPECT_EQ(readFile(path), R"({"frame":3,"t":0.05,"event":"combo","side":"friendly","index":2,"cells":[2,5,8],)"
                              R"("paid":true,"speed":0.5})"
                              "\n");
}

// A builder kept past its statement (clang 14 keeps those of a statement with a consteval call to the end of the
// block) ends its line when the next begins, and ends nothing when it goes.
TEST(Trace, ALineStillBeingBuiltEndsWhenTheNextBegins) {
    const std::string path = tracePath("overlap");
    TestWorld world;
    std::string error;
    ASSERT_TRUE(world.openTrace(path, error)) << error;
    {
        auto first = world.trace().event<kScreen>();
        first.field("name", "one");
        world.trace().event<kScreen>().field("name", "two");
    }
    world.trace().event<kScreen>().field("name", "three");
    world.trace().flush();
    EXPECT_EQ(readFile(path),
              "{\"frame\":0,\"t\":0,\"event\":\"screen\",\"name\":\"one\"}\n"
              "{\"frame\":0,\"t\":0,\"event\":\"screen\",\"name\":\"two\"}\n"
              "{\"frame\":0,\"t\":0,\"event\":\"screen\",\"name\":\"three\"}\n");
}

/// Keeps every event it hears as one line: `name key=value ...`.
class HeardEvents : public TraceListener {
public:
    std::vector<std::string> lines;
    void onTraceEvent(const TraceEventView& event) override {
        std::string line(event.name);
        for (const TraceField& f : event.fields) line += " " + f.key + "=" + f.value;
        lines.push_back(line);
    }
};

// A listener turns the trace on without a file and hears each event with its fields as text, as the file has
// them; the file's lines stay as they were.
TEST(Trace, AListenerHearsEveryEventWithOrWithoutAFile) {
    TestWorld world;
    HeardEvents heard;
    world.trace().addListener(heard);
    EXPECT_TRUE(world.trace().enabled());
    EXPECT_FALSE(world.trace().isOpen());
    auto write = [&] {
        world.trace()
            .event<kCombo>()
            .field("side", "friendly")
            .field("index", 2)
            .field("cells", std::vector<int>{2, 5, 8})
            .field("paid", true)
            .field("speed", 0.5);
        world.trace().event<kScreen>().field("name", "WinScreen");
    };
    write();
    const std::string path = tracePath("listened");
    std::string error;
    ASSERT_TRUE(world.openTrace(path, error)) << error;
    write();
    world.trace().close();
    const std::vector<std::string> once = {"combo side=friendly index=2 cells=[2,5,8] paid=true speed=0.5",
                                           "screen name=WinScreen"};
    EXPECT_EQ(heard.lines, (std::vector<std::string>{once[0], once[1], once[0], once[1]}));
    EXPECT_EQ(readFile(path),
              "{\"frame\":0,\"t\":0,\"event\":\"combo\",\"side\":\"friendly\",\"index\":2,"
              "\"cells\":[2,5,8],\"paid\":true,\"speed\":0.5}\n"
              "{\"frame\":0,\"t\":0,\"event\":\"screen\",\"name\":\"WinScreen\"}\n");
    world.trace().removeListener(heard);
    EXPECT_FALSE(world.trace().enabled());
}

TEST(Trace, TheWorldTracesSceneLoadsSettingsWritesAndErrorLinesAtOnce) {
    const std::string path = tracePath("world");
    {
        TestWorld world;
        std::string error;
        ASSERT_TRUE(world.openTrace(path, error)) << error;
        world.setSceneSource(std::make_unique<EmptyBuild>());
        ASSERT_TRUE(world.loadScene(0));
        world.step(1);
        world.settings().setInt("LevelNumber", 4);
        EXPECT_FALSE(world.loadScene(1));
        // The error line flushed everything before it.
        EXPECT_EQ(
            readFile(path),
            "{\"frame\":0,\"t\":0,\"event\":\"scene\",\"index\":0,\"name\":\"first\"}\n"
            "{\"frame\":1,\"t\":0.0167,\"event\":\"settings\",\"key\":\"LevelNumber\",\"value\":4,\"saved\":true}\n"
            // The failed load has already begun the new scene, whose clock starts at 0.
            "{\"frame\":1,\"t\":0,\"event\":\"error\",\"line\":\"scene 1: broken \\\"on purpose\\\"\"}\n");
        EXPECT_EQ(world.errors().size(), 1u) << "the line still reaches the log";
        logError("after the load");
    }
    EXPECT_THAT(readFile(path), ::testing::EndsWith("{\"frame\":1,\"t\":0,\"event\":\"scene_failed\",\"index\":1}\n"
                                                    "{\"frame\":1,\"t\":0,\"event\":\"error\",\"line\":\"after "
                                                    "the load\"}\n"));
    // Once its world has gone, error lines no longer reach the trace.
    logError("after the world");
    EXPECT_THAT(readFile(path), ::testing::Not(::testing::HasSubstr("after the world")));
}

TEST(Trace, AClosedTraceWritesNothingAndAnUnwritablePathIsAnError) {
    TestWorld world;
    EXPECT_FALSE(world.trace().enabled());
    world.settings().setInt("LevelNumber", 1);
    std::string error;
    EXPECT_FALSE(world.openTrace(::testing::TempDir() + "no-such-folder/trace.jsonl", error));
    EXPECT_THAT(error, ::testing::HasSubstr("no-such-folder/trace.jsonl"));
    EXPECT_FALSE(world.trace().enabled());
}

}  // namespace
