// The sound device behind its seam (app::audioDeviceOpener): headless runs never open one, with or without
// --audio-out; a window opens it once and feeds it the mix; a machine without one plays silently with one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/app/app.h"
#include "host/app/audio_output.h"
#include "host/app/virtual_display.h"

using namespace host;

namespace {

/// Presses a button in its third frame tick; the app tests' sound rules (tests/host/app/content) play a click.
class Clicker : public Component {
public:
    int frames = 0;
    void onFrame() override {
        if (++frames == 3)
            if (Trace& t = world().trace(); t.enabled()) t.event<events::button>().field("name", "Play");
    }
};

bool clickerScene(World& world) {
    Scene& scene = world.resetScene("Sound");
    scene.createEntity("Clicker").addComponent<Clicker>();
    scene.start();
    return true;
}

/// A device that keeps what it is given.
class KeptDevice : public audio::AudioDevice {
public:
    explicit KeptDevice(std::vector<std::int16_t>& into) : into_(into) {}
    int queued() const override { return 0; }
    void queue(const std::int16_t* samples, int count) override { into_.insert(into_.end(), samples, samples + count); }

private:
    std::vector<std::int16_t>& into_;
};

/// Puts a counting opener in for the test and the default back after it.
struct OpenerSwap {
    int opened = 0;
    bool fail = false;
    std::vector<std::int16_t> played;
    OpenerSwap() {
        app::audioDeviceOpener() = [this](int, std::string& error) -> std::unique_ptr<audio::AudioDevice> {
            ++opened;
            if (fail) {
                error = "none here";
                return nullptr;
            }
            return std::make_unique<KeptDevice>(played);
        };
    }
    ~OpenerSwap() { app::audioDeviceOpener() = app::openSdlAudioDevice; }
};

app::Options options(const std::string& name) {
    app::Options o;
    o.frames = 30;
    o.contentDir = WALLCLASH_APP_TEST_CONTENT;
    o.settingsPath = ::testing::TempDir() + "audio_device_" + name + ".settings";
    std::remove(o.settingsPath.c_str());
    return o;
}

int peakOf(const std::vector<std::int16_t>& samples) {
    int p = 0;
    for (std::int16_t s : samples) p = std::max(p, std::abs(int(s)));
    return p;
}

}  // namespace

TEST(AudioDevice, HeadlessRunsNeverOpenOneWithOrWithoutAWavFile) {
    OpenerSwap swap;
    app::Options o = options("headless");
    o.headless = true;
    ASSERT_EQ(app::run(o, clickerScene), 0);
    o.audioOutPath = ::testing::TempDir() + "audio_device_headless.wav";
    ASSERT_EQ(app::run(o, clickerScene), 0);
    EXPECT_EQ(swap.opened, 0);
    // 30 frames of 1/60 s: 24,000 samples after the 44-byte header, the click among them.
    EXPECT_EQ(std::filesystem::file_size(o.audioOutPath), 44u + 2u * 24000u);
}

// One windowed run per test, as in the game: a second SDL video start in one process sometimes finds no X11 (SDL
// falls back to its offscreen driver), and the run would go headless.
TEST(AudioDevice, AWindowOpensItOnceAndFeedsItTheMix) {
    testing_support::VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb";
    OpenerSwap swap;
    ASSERT_EQ(app::run(options("window"), clickerScene), 0);
    EXPECT_EQ(swap.opened, 1);
    EXPECT_GT(peakOf(swap.played), 1000) << "the click reached the device";
}

TEST(AudioDevice, AWindowWithoutADevicePlaysSilentlyWithOneLine) {
    testing_support::VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb";
    OpenerSwap swap;
    swap.fail = true;
    ::testing::internal::CaptureStdout();
    const int code = app::run(options("no_device"), clickerScene);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(swap.opened, 1);
    EXPECT_EQ(out, "audio: no sound device (none here); playing silently\n");
}
