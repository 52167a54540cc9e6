// The program's main loop; see app.h.
#include "host/app/app.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

#include "host/app/input_script.h"
#include "host/app/platform.h"
#include "host/app/window.h"
#include "host/core/log.h"

namespace host::app {

int runHeadless(World& world, const Options& o, HeadlessSession* session) {
    // A session ends the run itself; --frames still caps it.
    int frames = o.frames.value_or(session ? std::numeric_limits<int>::max() : 600);
    float dt = 1.0f / o.fps;
    int ran = 0;
    for (; ran < frames && !world.quitRequested; ++ran) {
        world.frame(dt);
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

namespace {
/// The game the browser's loop runs after run() has returned; it lasts as long as the page.
struct BrowserGame {
    std::unique_ptr<World> world;
    std::unique_ptr<Window> window;  // declared last: goes first, it drives the world
};

void keepForBrowser(std::unique_ptr<World> world, std::unique_ptr<Window> window) {
    static BrowserGame kept;
    kept.world = std::move(world);
    kept.window = std::move(window);
}
}  // namespace

int run(const Options& o, RunHooks hooks, const std::function<bool(World&)>& prepare) {
    auto worldOwner = std::make_unique<World>(o.seed);
    World& world = *worldOwner;
    const bool windowed = !o.headless && Window::displayAvailable();
    std::vector<InputEvent> script;
    if (!o.inputPath.empty()) {
        std::string error;
        if (!readInputScript(o.inputPath, script, error)) {
            logError(error);
            return 1;
        }
    }
    if (!o.recordPath.empty() && !windowed) {
        logError(o.headless ? "--record needs a window: drop --headless"
                            : "--record needs a display (no display found; try xvfb-run -a)");
        return 1;
    }
    if (!o.tracePath.empty()) {
        std::string error;
        if (!world.openTrace(o.tracePath, error)) {
            logError(error);
            return 1;
        }
    }
    if (!o.screenshot.empty() && !windowed) {
        logError(o.headless ? "--screenshot needs a window: drop --headless"
                            : "--screenshot needs a display (no display found; try xvfb-run -a)");
        return 1;
    }
    // Headless runs (tests, bots, benchmarks) touch the player's settings only when given a file.
    std::string settingsPath = o.settingsPath.empty() && windowed ? platform::settingsPath() : o.settingsPath;
    if (!settingsPath.empty()) world.setSettings(Settings(settingsPath));
    if (!windowed) {
        ScriptedInput input(std::move(script), {static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
        input.setSource(hooks.input);
        world.setFrameDriver(&input);
        const int code = prepare(world) ? runHeadless(world, o, hooks.session) : 1;
        world.setFrameDriver(nullptr);
        return code;
    }
    try {
        auto window = std::make_unique<Window>(world, o);
        if (!o.inputPath.empty()) window->playInput(std::move(script));
        window->setInputSource(hooks.input);
        if (!o.recordPath.empty()) {
            std::string error;
            if (!window->recordInput(o.recordPath, error)) {
                logError(error);
                return 1;
            }
        }
        if (!prepare(world)) return 1;
        const int code = window->run();
        // In the browser run() only hands the frames to the page, so the game outlives this call.
        if (platform::inBrowser()) keepForBrowser(std::move(worldOwner), std::move(window));
        return code;
    } catch (const std::exception& e) {
        logError(std::string("window: ") + e.what());
        return 1;
    }
}

}  // namespace host::app
