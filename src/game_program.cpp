// The game's program as a function: registers every component with the host, then opens the scene the player
// left off at (the one after the last level won; or the one asked for) and runs the main loop; `--check` checks
// all content (or the scene file given) instead. `wallclash` is this alone; `wallclash_fixtures` registers the
// fixtures' own components first.
#include "game_program.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#include "autoplay/autoplay.h"
#include "game_components.h"
#include "host/app/app.h"
#include "host/content/content.h"
#include "host/core/trace_events.h"
#include "level/ui_manager.h"

namespace game {

namespace {

int play(int argc, char** argv) {
    host::app::Options options;
    if (auto exitCode = host::app::parseOptions(argc, argv, options)) return *exitCode;
    registerAllComponents();
    // One content folder for the whole program: the window's renderer reads its textures from it too.
    if (options.contentDir.empty()) options.contentDir = host::content::defaultContentDir();
    const std::string contentDir = options.contentDir;
    if (options.check) return host::content::checkAll(contentDir, std::cerr, options.sceneFile);
    if (options.traceEvents) {
        std::cout << host::traceEvents().markdown();
        return 0;
    }

    game::autoplay::Autoplay autoplay(options);  // --autoplay: the bot; --level, --levels: whole levels to their end
    return host::app::run(options, autoplay.hooks(), [&](host::World& world) {
        // A scene that fails to load logs every error and never starts; the program then exits with 1.
        if (!options.sceneFile.empty()) {
            world.setSceneSource(host::content::makeFileSource(options.sceneFile, contentDir));
            return world.loadScene(0);
        }
        auto source = host::content::makeBuildSource(contentDir);
        if (source->sceneCount() == 0 || !autoplay.plan(source->sceneCount())) return false;
        // Without --scene the player comes back to the level after the last one won (--level: the first asked for).
        const int scene = autoplay.firstLevel().value_or(
            options.sceneGiven ? options.scene : game::resumeSceneIndex(world.settings(), source->sceneCount()));
        world.setSceneSource(std::move(source));
        return world.loadScene(scene);
    });
}

}  // namespace

int runProgram(int argc, char** argv) {
    try {
        return play(argc, argv);
    } catch (const std::bad_alloc&) {
        // One line without building a string: there may be no memory left for one.
        std::fputs("wallclash: out of memory: the system refused an allocation; the run stopped\n", stderr);
        return 1;
    }
}

}  // namespace game
