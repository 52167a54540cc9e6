// Input scripts: every line form parses into the events it stands for and writes back the same, each bad line
// is an error naming file and line, and a script played headless through the real frame loop presses keys,
// taps buttons, steers the on-screen stick and pauses the way the window does.
#include "host/app/input_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/world.h"
#include "host/ui/canvas.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_rect.h"

using namespace host;
using namespace host::app;

namespace {

// Drives the script parser, the file reader, the player and the recorder without a window. Parsed
// events are turned back into text with formatInputEvent and compared as strings, so one expected
// line covers the frame, kind and values; the source position in `where` is not part of that text
// and is checked separately. The playback tests hand a parsed script to the world as its frame
// driver and then count frames: step(n) moves the script on by n frames, so the steps must match
// the frame numbers in the script text. The recorder tests write events to a temporary file and
// read them back with readInputScript.
std::vector<std::string> lines(const std::vector<InputEvent>& events) {
    std::vector<std::string> out;
    for (const InputEvent& e : events) out.push_back(formatInputEvent(e));
    return out;
}

TEST(InputScript, EveryFormParsesIntoItsEventsSortedByFrame) {
    // The lines are out of frame order on purpose, and one ends in CRLF. Spaces around a button
    // name are trimmed, but the one inside `Start Screen` stays.
    const char* text =
        "# a comment line\n"
        "3 key down space   # and a comment after an event\n"
        "\n"
        "1 axes 0.5 -1\r\n"
        "4 key up f11\n"
        "2 tap 270 800\n"
        "2 drag 10 900 40 600 3\n"
        "5 down 1 2\n"
        "5 move 3.5 4\n"
        "5 up 3.5 4\n"
        "6 button   Start Screen  \n"
        "7 window 1080 1920\n"
        "7 resized 600 900\n"
        "8 pause\n"
        "9 resume\n"
        "9 key down f5\n";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(parseInputScript(text, "s.input", events, error)) << error;
    // A tap becomes a down and an up in the same frame. The drag of 3 frames goes down at 10 900
    // in frame 2, then moves by (40 - 10) / 3 = 10 and (600 - 900) / 3 = -100 a frame, reaching 40
    // 600 in frame 5, where it also comes up. Events of one frame keep their script order: the
    // drag's end precedes `5 down 1 2` because its line comes first.
    EXPECT_THAT(
        lines(events),
        ::testing::ElementsAre("1 axes 0.5 -1", "2 down 270 800", "2 up 270 800", "2 down 10 900", "3 key down space",
                               "3 move 20 800", "4 key up f11", "4 move 30 700", "5 move 40 600", "5 up 40 600",
                               "5 down 1 2", "5 move 3.5 4", "5 up 3.5 4", "6 button Start Screen",
                               "7 window 1080 1920", "7 resized 600 900", "8 pause", "9 resume", "9 key down f5"));
    EXPECT_EQ(events[4].where, "s.input:2");

    // What the recorder writes reads back as the same events.
    std::string written;
    // The tap and the drag are written out as plain down, move and up lines, so the text differs
    // from the original script but must give the same events.
    for (const std::string& l : lines(events)) written += l + "\n";
    std::vector<InputEvent> again;
    ASSERT_TRUE(parseInputScript(written, "again", again, error)) << error;
    EXPECT_EQ(lines(again), lines(events));
}

TEST(InputScript, ABadLineIsAnErrorWithFileAndLine) {
    // `error` is only the start of the expected message, so a case may leave out the tail, such as
    // the offending value.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap 1 2", "f:2: expected a frame number of 1..1000000000 at the start of the line, got 'tap'"},
        {"0 tap 1 2", "f:2: expected a frame number of 1..1000000000"},
        {"-3 tap 1 2", "f:2: expected a frame number of 1..1000000000"},
        {"1000000001 tap 1 2", "f:2: expected a frame number of 1..1000000000"},
        {"9223372036854775807 tap 1 2", "f:2: expected a frame number of 1..1000000000"},
        {"5", "f:2: expected an event after the frame number"},
        {"5 jump",
         "f:2: unknown event 'jump' (known: key, axes, axes2, down, move, up, tap, drag, down2, move2, up2, drag2, "
         "button, window, resized, pause, resume)"},
        {"5 key down q", "f:2: unknown key 'q' (known: space w a s d up down left right escape enter f11 f5 tab)"},
        {"5 key press w", "f:2: expected 'down' or 'up' after 'key', got 'press'"},
        {"5 key down", "f:2: expected 'FRAME key down|up KEY'"},
        {"5 tap 1", "f:2: expected 'FRAME tap X Y'"},
        {"5 tap 1 y", "f:2: expected numbers in 'FRAME tap X Y', got '1 y'"},
        {"5 tap 1 2 3", "f:2: expected 'FRAME tap X Y'"},
        {"5 axes 1.5 0", "f:2: axes must each be within -1..1, got 1.5 0"},
        {"5 axes nan 0", "f:2: expected numbers in 'FRAME axes X Y', got 'nan 0'"},
        {"5 drag 1 2 3 4 0",
         "f:2: expected a frame count of 1..36000 at the end of 'FRAME drag X1 Y1 X2 Y2 N', got '0'"},
        {"5 drag 1 2 3 4 1000000", "f:2: expected a frame count of 1..36000"},
        {"999999999 drag 1 2 3 4 2", "f:2: the drag ends after frame 1000000000, the last a script may name"},
        {"5 drag 1 2 3 4", "f:2: expected 'FRAME drag X1 Y1 X2 Y2 N'"},
        {"5 button", "f:2: expected 'FRAME button NAME'"},
        {"5 button Play\r\r", "f:2: a button name is printable text, got a control character in it"},
        {"5 window 10 10", "f:2: a window size must be 64..16384 pixels each way, got 10 10"},
        {"5 resized 600 20000", "f:2: a window size must be 64..16384 pixels each way, got 600 20000"},
        {"5 pause now", "f:2: expected 'FRAME pause'"},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(parseInputScript(std::string("1 tap 1 2\n") + c.line + "\n", "f", events, error)) << c.line;
        EXPECT_THAT(error, ::testing::StartsWith(c.error)) << c.line;
    }
    // Short lines that expand past the event cap stop at the line that crosses it.
    std::string flood;
    for (int i = 0; i < 40; ++i) flood += "1 drag 0 0 540 960 36000\n";
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(parseInputScript(flood, "f", events, error));
    EXPECT_THAT(error, ::testing::StartsWith("f:28: the script has more than 1000000 events"));
    // A failed parse hands back no events, not even those of the 27 lines that still fitted.
    EXPECT_TRUE(events.empty());
}

// What `--input` names must be a script file: a missing one, a folder, a FIFO or an endless device each fail
// with the path and the reason, without reading forever.
TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::string fifo = ::testing::TempDir() + "input-fifo.input";
    // A FIFO left by an interrupted run would make mkfifo fail, because it does not replace an
    // existing path.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string big = ::testing::TempDir() + "input-big.input";
    {
        // The inner scope closes the stream, so the whole file is on disk before its size matters.
        std::ofstream out(big);
        const std::string line(1023, '#');
        // Each line is 1023 characters and a newline, 1024 bytes, and the `<=` writes one line
        // more than fits the limit. The content is nothing but comment lines, so the size is the
        // only reason to refuse it.
        for (std::size_t i = 0; i <= kMaxInputScriptBytes / 1024; ++i) out << line << "\n";
    }
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {{::testing::TempDir() + "no-such.input", "No such file"},
                 {::testing::TempDir(), "a folder, not a file"},
                 {fifo, "not a regular file"},
                 {"/dev/zero", "not a regular file"},
                 {big, "larger than 32 MiB"}};
    // Nothing writes to the FIFO, so a reader that simply opened it would block, and one that read
    // /dev/zero to its end would not finish. A regression here can therefore show up as a hang
    // instead of a failed expectation.
    for (const Case& c : cases) {
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_FALSE(readInputScript(c.path, events, error)) << c.path;
        EXPECT_THAT(error, ::testing::StartsWith(c.path + ": cannot read the input script (")) << c.path;
        EXPECT_THAT(error, ::testing::HasSubstr(c.reason)) << c.path;
    }
    std::remove(fifo.c_str());
    std::remove(big.c_str());
}

// The target of the scene's button. The button holds the method as a string, so the name given in
// `declare` must match the one set in ScriptedScene.
class Menu : public Component {
public:
    int starts = 0;
    void StartLevel() { ++starts; }
    static void declare(Fields<Menu>& f) { f.method("StartLevel", &Menu::StartLevel); }
};

/// A canvas with a button across the top half of the window, played by a script as the world's frame driver.
struct ScriptedScene {
    TestWorld world;
    Menu* menu = nullptr;
    // Owned here, while the world is given only the raw pointer. Members are destroyed in reverse
    // order, so this goes before `world`, which is why the destructor detaches the driver first.
    std::unique_ptr<ScriptedInput> input;

    explicit ScriptedScene(const std::string& script) {
        ui::registerComponents();
        registry().add<Menu>("Menu");
        std::vector<InputEvent> events;
        std::string error;
        EXPECT_TRUE(parseInputScript(script, "test.input", events, error)) << error;
        // The window is 540 x 960, half the canvas's reference size each way. The button's 1080 x
        // 960 reference pixels thus cover window y from 0 to 480: presses at y 100 or 300 hit it,
        // those at 700 or 800 miss.
        input = std::make_unique<ScriptedInput>(std::move(events), Vec2{540, 960});
        world.setFrameDriver(input.get());
        Scene& scene = world.resetScene();
        Entity& manager = scene.createEntity("Manager");
        menu = &manager.addComponent<Menu>();
        Entity& canvas = scene.createEntity("Canvas");
        canvas.addComponent<Canvas>();
        Entity& b = scene.createEntity("Start", &canvas);
        auto& rect = b.addComponent<UiRect>();
        rect.anchorY = 0;
        rect.pivotY = 0;
        rect.width = 1080;
        rect.height = 960;  // reference pixels: the top half
        auto& button = b.addComponent<UiButton>();
        button.target = Ref<Entity>(manager);
        button.method = "StartLevel";
        // Starts the scene only once the button has its rectangle, target and method.
        scene.start();
    }
    ~ScriptedScene() { world.setFrameDriver(nullptr); }
    const InputState& in() { return world.input(); }
};

TEST(ScriptedInput, TapsAndButtonNamesClickButtonsHeadless) {
    ScriptedScene s(
        "1 tap 270 100\n"  // on the button
        "3 tap 270 700\n"  // below it: no click
        "5 button Start\n"
        "6 button Nobody\n");
    // Down and up arrive in the same frame, and the click already counts in that frame.
    s.world.step(1);
    EXPECT_EQ(s.menu->starts, 1);
    // Runs frames 2 to 4, which include the tap below the button in frame 3.
    s.world.step(3);
    EXPECT_EQ(s.menu->starts, 1);
    s.world.step(1);
    EXPECT_EQ(s.menu->starts, 2);
    s.world.step(1);
    // Whether a button exists is known only when its frame is played, so the name passes the
    // parser and the miss is logged as a world error with the script line it came from.
    EXPECT_THAT(s.world.errors(),
                ::testing::ElementsAre("test.input:4: no active button named 'Nobody' to press in frame 6"));
}

TEST(ScriptedInput, KeysPadAndADragInTheLowerHalfMakeTheJoystickAxes) {
    // `4 axes 0 0` puts the pad back to rest in the frame where the drag starts, so the values
    // after it come from the stick alone. The drag moves 30 pixels a frame: in frame 5 that is 30
    // / 120 = 0.25. In frame 6 it reaches 60 pixels, but the pointer comes up in the same frame,
    // so the axes read 0 and not 0.5.
    ScriptedScene s(
        "1 key down right\n"
        "2 key down w\n"
        "2 key up right\n"
        "3 key up w\n"
        "3 axes 0 -0.5\n"
        "4 axes 0 0\n"
        "4 drag 270 800 330 800 2\n"  // 60 of the stick's 120 pixels to the right
        "8 down 270 300\n");          // on the button: no stick
    struct Expect {
        bool wHeld;
        Vec2 axes;
    } frames[] = {
        {false, {1, 0}},      // frame 1: the right arrow
        {true, {0, 1}},       // 2: W went down and steers like the up arrow, the right arrow came up
        {false, {0, -0.5f}},  // 3: the pad
        {false, {0, 0}},      // 4: the stick pressed, not yet moved
        {false, {0.25f, 0}},  // 5: halfway through the drag
        {false, {0, 0}},      // 6: the drag ends with the pointer up
    };
    for (const Expect& e : frames) {
        s.world.step(1);
        const long f = s.world.time().frameCount;
        EXPECT_EQ(s.in().keyHeld(Key::W), e.wHeld) << "frame " << f;
        EXPECT_NEAR(s.in().joystick.x, e.axes.x, 1e-5) << "frame " << f;
        EXPECT_NEAR(s.in().joystick.y, e.axes.y, 1e-5) << "frame " << f;
    }
    // Frame 7 has no events; frame 8 presses at y 300, inside the button.
    s.world.step(2);
    EXPECT_TRUE(s.in().pointerDown);
    EXPECT_FALSE(s.input->feed().stick().active()) << "a press on a button leaves the stick alone";
}

TEST(ScriptedInput, AKeyboardMoverInTheSceneKeepsTheLettersToItself) {
    ScriptedScene s("1 key down a\n1 key down up\n");
    // Must come before the first step, since both keys go down in frame 1. Without it a letter
    // steers too, as W does in the test above.
    s.world.scene().system<LetterKeysTaken>();  // what a WASDMovement does when it is created
    s.world.step(1);
    EXPECT_TRUE(s.in().keyHeld(Key::A));
    EXPECT_NEAR(s.in().joystick.x, 0, 1e-5) << "A moves the mover, not the ghost";
    EXPECT_NEAR(s.in().joystick.y, 1, 1e-5) << "the arrows still steer";
}

TEST(ScriptedInput, EscapeAndPauseStopTheGameAndATapResumesIt) {
    ScriptedScene s(
        "2 key down escape\n"
        "3 key up escape\n"
        "4 tap 270 100\n"  // resumes; the tap does not reach the button
        "6 pause\n"
        "7 resume\n");
    // Frame 1 has no events and shows the normal time scale before the pause.
    s.world.step(1);
    EXPECT_EQ(s.world.time().timeScale, 1);
    s.world.step(1);
    EXPECT_TRUE(s.input->feed().paused());
    EXPECT_EQ(s.world.time().timeScale, 0);
    // Frames 3 and 4. The tap lies on the button, so `starts` staying 0 shows that the resuming
    // tap is swallowed, not that it missed.
    s.world.step(2);
    EXPECT_FALSE(s.input->feed().paused());
    EXPECT_EQ(s.world.time().timeScale, 1);
    EXPECT_EQ(s.menu->starts, 0);
    // Frames 5 and 6. A `pause` line counts as a loss of focus, which the feed reports apart from
    // a pause by Escape.
    s.world.step(2);
    EXPECT_TRUE(s.input->feed().pausedByFocus());
    s.world.step(1);
    EXPECT_EQ(s.world.time().timeScale, 1);
}

TEST(InputRecorder, WritesAHeaderAndEveryEventAsAScriptLine) {
    const std::string path = ::testing::TempDir() + "recorded.input";
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(
        parseInputScript("1 key down a\n2 down 1.25 2\n2 up 1.25 2\n3 button Start Screen\n", "s", events, error));
    {
        // The recorder is destroyed at the end of this scope, so the recording is finished before
        // it is read back.
        InputRecorder recorder;
        ASSERT_TRUE(recorder.open(path, "recorded by a test", error)) << error;
        recorder.write(events);
    }
    std::vector<InputEvent> back;
    ASSERT_TRUE(readInputScript(path, back, error)) << error;
    // Equal lists also show that the header is skipped on reading and adds no event.
    EXPECT_EQ(lines(back), lines(events));
    InputRecorder bad;
    // The recorder does not create missing folders; open returns false and fills in the error.
    EXPECT_FALSE(bad.open(::testing::TempDir() + "no-such-folder/x.input", "", error));
    EXPECT_THAT(error, ::testing::HasSubstr("cannot write the input recording"));
}

TEST(InputRecorder, AWindowSizeGoesIntoTheRecordingOnlyWhenItsReplayTakesItAndNeverWhileMinimised) {
    // What SDL may report: a minimised window as 0 x 0, a few pixels or its icon's size on some systems.
    struct Case {
        int width, height;
        bool minimised, kept;
    };
    // 64 and 16384 are the limits the parser accepts, both included; 63 and 16385 lie just
    // outside. The 160 x 160 case would pass by size, so only the minimised flag keeps it out.
    const Case cases[] = {
        {540, 960, false, true}, {64, 16384, false, true}, {0, 0, false, false},       {0, 0, true, false},
        {1, 1, false, false},    {63, 900, false, false},  {540, 16385, false, false}, {160, 160, true, false},
    };
    const std::string path = ::testing::TempDir() + "recorded-sizes.input";
    std::vector<InputEvent> recorded;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.minimised ? " minimised" : ""));
        const std::optional<Vec2> size = recordableWindowSize(c.width, c.height, c.minimised);
        EXPECT_EQ(size.has_value(), c.kept);
        // A rejected size has no value, so it must not reach the dereference below.
        if (!size) continue;
        for (InputKind kind : {InputKind::WindowSize, InputKind::WindowResized}) {
            InputEvent& e = recorded.emplace_back();
            // Counting from the list's new length gives frames 1 to 4 for the two kept sizes.
            // Frame 0 would be refused on reading, and rising numbers keep the order through the
            // sort.
            e.frame = static_cast<long>(recorded.size());
            e.kind = kind;
            e.value = *size;
        }
    }
    std::string error;
    {
        InputRecorder recorder;
        ASSERT_TRUE(recorder.open(path, "recorded by a test", error)) << error;
        recorder.write(recorded);
    }
    std::vector<InputEvent> back;
    ASSERT_TRUE(readInputScript(path, back, error)) << error;
    EXPECT_EQ(lines(back), lines(recorded));
}

}  // namespace
