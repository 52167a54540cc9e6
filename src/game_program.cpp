// The game's program as a function: registers every component with the host, then opens the scene the player
// left off at (the one after the last level won; or the one asked for) and runs the main loop; `--check` checks
// all content (or the scene file given) instead. `wallclash` is this alone; `wallclash_fixtures` registers the
// fixtures' own components first.
#include "game_program.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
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
    if (options.check) {
        // Success goes to standard output; errors and their count to standard error.
        std::ostringstream report;
        const int code = host::content::checkAll(contentDir, report, options.sceneFile);
        (code == 0 ? std::cout : std::cerr) << report.str();
        return code;
    }
    if (options.traceEvents) {
        std::cout << host::traceEvents().markdown();
        return 0;
    }

    game::autoplay::Autoplay autoplay(options);  // --autoplay: the bot; --level, --levels: whole levels to their end
    std::unique_ptr<host::SceneSource> build;
    if (options.sceneFile.empty()) {
        build = host::content::makeBuildSource(contentDir);
        const int count = build->sceneCount();
        // A scene or level outside the build is a bad argument, like any other.
        if (count > 0 && options.sceneGiven && options.scene >= count) {
            std::cerr << "wallclash: --scene: expected a build index from 0 to " << count - 1 << ", got '"
                      << options.scene << "'\n";
            return 2;
        }
        if (count > 0 && !autoplay.plan(count)) return 2;
    }
    // Without --scene the player comes back to the level after the last one won (--level: the first asked for).
    auto firstScene = [&](const host::World& world) {
        return autoplay.firstLevel().value_or(
            options.sceneGiven ? options.scene : game::resumeSceneIndex(world.settings(), build->sceneCount()));
    };
    host::app::RunHooks hooks = autoplay.hooks();
    // In a window the first scene is built while the window opens.
    if (build && build->sceneCount() > 0) {
        hooks.prefetch = [&](host::World& world) { build->buildAhead(world, firstScene(world)); };
        hooks.dropPrefetched = [&] {
            if (build) build->dropBuiltAhead();
        };
    }
    return host::app::run(options, std::move(hooks), [&](host::World& world) {
        // A scene that fails to load logs every error and never starts; the program then exits with 1.
        if (!build) {
            world.setSceneSource(host::content::makeFileSource(options.sceneFile, contentDir));
            return world.loadScene(0);
        }
        if (build->sceneCount() == 0) return false;
        const int scene = firstScene(world);
        world.setSceneSource(std::move(build));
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
