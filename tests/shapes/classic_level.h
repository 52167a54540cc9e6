// The classic fixture (tests/fixtures/classic) loaded through the real content loader into a headless world that
// traces into a file of its own, with handles on the level's parts and helpers to run it until something happens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/cell.h"
#include "board/wall.h"
#include "game_components.h"
#include "host/content/content.h"
#include "host/content/library.h"
#include "host/core/world.h"
#include "host/ui/ui_image.h"
#include "level/level_manager.h"
#include "shapes/enemy_ghost.h"
#include "shapes/ghost.h"
#include "shapes/shape.h"
#include "shapes/shape_spawner.h"
#include "support/fixtures.h"
#include "support/trace_reader.h"
#include "turrets/turret.h"

namespace shapestest {

using testing_support::TraceEvent;

/// A text replacement in the fixture's scene file: the first occurrence of `from` becomes `to`.
struct Edit {
    std::string from, to;
};

/// The fixture's scene file as text.
inline std::string classicSceneText() {
    std::ifstream in(testing_support::fixturePath("classic/scenes/classic.yaml"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ClassicLevel {
public:
    /// The fixture as its build loads it, or, with edits, its scene text edited and loaded in its place.
    explicit ClassicLevel(const std::vector<Edit>& edits = {}, std::uint64_t seed = 1) : world(1.0f / 60.0f, seed) {
        game::registerAllComponents();
        static int levels = 0;
        tracePath =
            ::testing::TempDir() + "classic_" + std::to_string(::getpid()) + "_" + std::to_string(++levels) + ".jsonl";
        std::string error;
        EXPECT_TRUE(world.openTrace(tracePath, error)) << error;
        if (edits.empty()) {
            loaded = testing_support::loadFixtureBuild(world, "classic");
            return;
        }
        std::string text = classicSceneText();
        for (const Edit& e : edits) {
            const std::size_t at = text.find(e.from);
            EXPECT_NE(at, std::string::npos) << "the fixture no longer contains: " << e.from;
            if (at != std::string::npos) text.replace(at, e.from.size(), e.to);
        }
        host::content::Library library(testing_support::fixturePath("classic"));
        host::Scene& scene = world.resetScene("classic");
        host::content::Errors errors;
        const bool ok = host::content::loadSceneText(text, "classic", scene, errors, library);
        loadErrors = host::content::errorLines(errors);
        if (!ok) {
            loaded = ::testing::AssertionFailure() << ::testing::PrintToString(loadErrors);
            return;
        }
        scene.start();
        loaded = ::testing::AssertionSuccess();
    }

    // ---- The parts ----

    host::Entity& find(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        if (!e) throw std::runtime_error("no entity at " + path);
        return *e;
    }
    game::LevelManager& level() { return *find("Main Camera").find<game::LevelManager>(); }
    game::ShapeSpawner& spawner() { return *find("Main Camera").find<game::ShapeSpawner>(); }
    game::Ghost& ghost() { return *find("Ghost").find<game::Ghost>(); }
    game::EnemyGhost& enemyGhost() { return *find("EnemyGhost").find<game::EnemyGhost>(); }
    game::Turret& turret(bool friendly) {
        return *find(friendly ? "FriendlyTurret" : "EnemyTurret").find<game::Turret>();
    }
    host::UiImage& bar(bool friendly) {
        return *find(friendly ? "Canvas/FriendlyBar/Fill" : "Canvas/EnemyBar/Fill").find<host::UiImage>();
    }
    host::Entity& cell(int index) { return *level().CellTransfoms.at(static_cast<std::size_t>(index)); }
    /// Board index of a cell entity, -1 for none.
    int cellIndex(const host::Entity* e) {
        const auto& cells = level().CellTransfoms;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].get() == e) return static_cast<int>(i);
        return -1;
    }
    /// Live shapes of a side.
    std::vector<game::Shape*> shapes(bool friendly) {
        std::vector<game::Shape*> out;
        for (auto& e : world.scene().roots())
            if (game::Shape* s = e->find<game::Shape>();
                s && !e->destroyed() && e->compareTag(friendly ? "Friendly" : "Enemy"))
                out.push_back(s);
        return out;
    }
    host::TemplateRef shapeTemplate(const std::string& path) {
        for (const host::TemplateRef& t : spawner().Shapes)
            if (t->path == path) return t;
        return nullptr;
    }

    // ---- Running it ----

    void start() { level().StartLevel(); }
    /// Steps until `done` holds (checked after each frame) or `limit` frames ran; the frames run.
    int stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.step(1);
            if (done()) return i;
        }
        return limit;
    }
    double now() const { return world.time().time; }

    std::vector<TraceEvent> events(const std::string& kind = "") {
        world.trace().flush();
        std::vector<TraceEvent> all = testing_support::readTrace(tracePath);
        return kind.empty() ? all : testing_support::eventsOf(all, kind);
    }
    /// Events of a kind for one side ("friendly" or "enemy").
    std::vector<TraceEvent> sideEvents(const std::string& kind, bool friendly) {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : events(kind))
            if (e["side"] == (friendly ? "friendly" : "enemy")) out.push_back(e);
        return out;
    }

    host::TestWorld world;
    std::string tracePath;
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
    std::vector<std::string> loadErrors;
};

}  // namespace shapestest
