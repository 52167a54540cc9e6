// The program's main loop; see app.h.
#include "host/app/app.h"

#include <cstdio>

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

int run(const Options& o, const std::function<bool(World&)>& prepare) {
    World world(o.seed);
    if (!o.settingsPath.empty()) world.setSettings(Settings(o.settingsPath));
    if (!prepare(world)) return 1;
    return runHeadless(world, o);
}

}  // namespace host::app
