// The program's main loop; see app.h.
#include "host/app/app.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <stdexcept>

#include "host/app/input_script.h"
#include "host/app/window.h"
#include "host/core/log.h"

namespace host::app {

int runHeadless(World& world, const Options& o) {
    int frames = o.frames.value_or(600);
    float dt = 1.0f / o.fps;
    int ran = 0;
    for (; ran < frames && !world.quitRequested; ++ran) world.frame(dt);
    if (world.loadFailed()) return 1;
    std::printf("headless: %d frames at %.0f fps (%.2f s of game time), seed %llu, scene '%s' with %zu entities\n",
                ran, o.fps, world.time().time, static_cast<unsigned long long>(o.seed), world.scene().name().c_str(),
                world.scene().entityCount());
    return 0;
}

namespace {
/// The per-user settings file under SDL's preferences folder; empty when there is none.
std::string defaultSettingsPath() {
    char* dir = SDL_GetPrefPath("WallClash", "wallclash");
    if (!dir) {
        logError(std::string("settings: no per-user folder (") + SDL_GetError() +
                 "); progress will not be saved this run (--settings PATH names a file)");
        return {};
    }
    std::string path = std::string(dir) + "settings.txt";
    SDL_free(dir);
    return path;
}
}  // namespace

int run(const Options& o, const std::function<bool(World&)>& prepare) {
    World world(o.seed);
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
    std::string settingsPath = o.settingsPath.empty() && windowed ? defaultSettingsPath() : o.settingsPath;
    if (!settingsPath.empty()) world.setSettings(Settings(settingsPath));
    if (!windowed) {
        ScriptedInput input(std::move(script), {static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)});
        world.setFrameDriver(&input);
        const int code = prepare(world) ? runHeadless(world, o) : 1;
        world.setFrameDriver(nullptr);
        return code;
    }
    try {
        Window window(world, o);
        if (!o.inputPath.empty()) window.playInput(std::move(script));
        if (!o.recordPath.empty()) {
            std::string error;
            if (!window.recordInput(o.recordPath, error)) {
                logError(error);
                return 1;
            }
        }
        if (!prepare(world)) return 1;
        return window.run();
    } catch (const std::exception& e) {
        logError(std::string("window: ") + e.what());
        return 1;
    }
}

}  // namespace host::app
