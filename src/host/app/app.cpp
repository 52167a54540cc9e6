// The program's main loop; see app.h.
#include "host/app/app.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/app/audio_output.h"
#include "host/app/input_script.h"
#include "host/app/platform.h"
#include "host/app/window.h"
#include "host/core/log.h"
#include "host/ui/ui_layer.h"

namespace host::app {

int runHeadless(World& world, const Options& o, HeadlessSession* session,
                const std::function<void(float)>& afterFrame) {
    // A session ends the run itself; --frames still caps it.
    int frames = o.frames.value_or(session ? std::numeric_limits<int>::max() : 600);
    float dt = 1.0f / o.fps;
    int ran = 0;
    for (; ran < frames && !world.quitRequested; ++ran) {
        world.frame(dt);
        if (ran == 0) traceFirstFrame(world);
        if (afterFrame) afterFrame(dt);
        if (session && !session->afterFrame(world)) {
            ++ran;
            break;
        }
    }
    if (world.loadFailed()) return 1;
    if (session) return session->finish(world);
    std::printf("headless: %d frames at %.0f fps (%.2f s of game time), seed %llu, scene '%s' with %zu entities\n", ran,
                o.fps, world.time().time, static_cast<unsigned long long>(o.seed), world.scene().name().c_str(),
                world.scene().entityCount());
    return 0;
}

void traceFirstFrame(World& world) {
    if (!world.trace().enabled()) return;
    world.trace().event<events::first_frame>();
    world.trace().flush();
}

namespace {
/// The game the browser's loop runs after run() has returned; it lasts as long as the page.
struct BrowserGame {
    std::unique_ptr<World> world;
    std::unique_ptr<AudioOutput> audio;  // listens to the world
    std::unique_ptr<Window> window;      // declared last: goes first, it drives the world and feeds the audio
};

void keepForBrowser(std::unique_ptr<World> world, std::unique_ptr<AudioOutput> audio, std::unique_ptr<Window> window) {
    static BrowserGame kept;
    kept.world = std::move(world);
    kept.audio = std::move(audio);
    kept.window = std::move(window);
}
}  // namespace

int run(const Options& o, RunHooks hooks, const std::function<bool(World&)>& prepare) {
    auto worldOwner = std::make_unique<World>(o.seed);
    World& world = *worldOwner;
    world.canQuit = !platform::inBrowser();
    // Without a display the player is told so and what to do: a game nobody can see is no fallback.
    if (std::string why; !o.headless && !Window::displayAvailable(&why)) {
        logError("wallclash: no display could be opened (" + why +
                 "): start one (an X or Wayland session, or xvfb-run -a), or add --headless to run without a window");
        return 1;
    }
    const bool windowed = !o.headless;
    std::vector<InputEvent> script;
    if (!o.inputPath.empty()) {
        std::string error;
        if (!readInputScript(o.inputPath, script, error)) {
            logError(error);
            return 1;
        }
    }
    if (!o.recordPath.empty() && !windowed) {
        logError("--record needs a window: drop --headless");
        return 1;
    }
    if (!o.tracePath.empty()) {
        std::string error;
        if (!world.openTrace(o.tracePath, error)) {
            logError(error);
            return 1;
        }
    }
    if (!o.audioOutPath.empty() && windowed) {
        logError("--audio-out renders headless runs: add --headless");
        return 1;
    }
    if (!o.screenshot.empty() && !windowed) {
        logError("--screenshot needs a window: drop --headless");
        return 1;
    }
    // Headless runs (tests, bots, benchmarks) touch the player's settings only when given a file.
    std::string settingsPath = o.settingsPath.empty() && windowed ? platform::settingsPath() : o.settingsPath;
    if (!settingsPath.empty()) world.setSettings(Settings(settingsPath));
    if (!windowed) {
        // Sound headless only into --audio-out: tests, bots and benchmarks open no device and mix nothing.
        std::unique_ptr<AudioOutput> audio;
        if (!o.audioOutPath.empty() && !(audio = AudioOutput::start(world, o))) return 1;
        ScriptedInput input(std::move(script), {static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
        input.setSource(hooks.input.get());
        input.feed().allowReload(o.dev);
        world.setFrameDriver(&input);
        input.window().follow(world);  // the stored choice, at frame 0 as a window opening
        int code = 1;
        if (prepare(world))
            code = runHeadless(world, o, hooks.session,
                               audio ? std::function<void(float)>([&](float dt) { audio->afterFrame(dt); }) : nullptr);
        world.setFrameDriver(nullptr);
        input.window().finish(world);
        if (audio && !audio->finish()) code = 1;
        if (!world.closeTrace()) code = 1;
        return code;
    }
    // A scene built ahead for the world goes before the world does, if nothing took it.
    struct DropPrefetched {
        const std::function<void()>& drop;
        ~DropPrefetched() {
            if (drop) drop();
        }
    } dropPrefetched{hooks.dropPrefetched};
    // Declared before the job, which waits, when a throw cuts the start-up short, before they go.
    AudioOutput::Sounds sounds;
    std::unique_ptr<ui::FontCache> fonts;
    std::optional<platform::Job> ahead;
    try {
        platform::keepFrameHeap();
        // What needs no window is made beside the window's start-up: the UI's font atlas, the sounds, and the
        // first scene, built into a scene that is not yet the world's. None touches the world otherwise, which the
        // window only reads the settings of meanwhile.
        ahead.emplace([&] {
            fonts = std::make_unique<ui::FontCache>();
            sounds = AudioOutput::readSounds(o);
            if (hooks.prefetch) hooks.prefetch(world);
        });
        // Once the window's GL is up its UI takes the atlas (or, when the job failed, makes its own, which says
        // why the font is missing); what else the job threw comes after the window, as it always did.
        std::exception_ptr aheadFailed;
        auto window = std::make_unique<Window>(world, o, [&] {
            try {
                ahead->wait();
            } catch (...) {
                aheadFailed = std::current_exception();
            }
            return std::move(fonts);
        });
        if (aheadFailed) std::rethrow_exception(aheadFailed);
        ahead->wait();
        if (!o.inputPath.empty()) window->playInput(std::move(script));
        window->setInputSource(hooks.input);
        if (!o.recordPath.empty()) {
            std::string error;
            if (!window->recordInput(o.recordPath, error)) {
                logError(error);
                return 1;
            }
        }
        std::unique_ptr<AudioOutput> audio = AudioOutput::start(world, o, std::move(sounds));
        if (!audio) return 1;
        window->afterFrame([out = audio.get()](float realDelta) { out->afterFrame(realDelta); });
        window->keepAwakeWhile([out = audio.get()] { return out->playing(); });
        if (!prepare(world)) return 1;
        int code = window->run();
        // In the browser run() only hands the frames to the page, so the game outlives this call.
        if (platform::inBrowser()) {
            keepForBrowser(std::move(worldOwner), std::move(audio), std::move(window));
            return code;
        }
        window.reset();  // its last writes (the window's settings) still reach the trace
        if (!world.closeTrace()) code = 1;
        return code;
    } catch (const std::exception& e) {
        logError(std::string("window: ") + e.what());
        return 1;
    }
}

}  // namespace host::app
