// wallclash: the game's program. Registers the game's components with the host and runs the main loop.
#include "host/app/app.h"

int main(int argc, char** argv) {
    host::app::Options options;
    if (auto exitCode = host::app::parseOptions(argc, argv, options)) return *exitCode;
    return host::app::run(options, [](host::World& world) {
        // Until the content loader exists: a small scene built in code.
        host::Scene& scene = world.resetScene("Demo");
        scene.createEntity("Main Camera");
        scene.start();
        return true;
    });
}
