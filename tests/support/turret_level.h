// A small tic-tac-toe level written as scene text around one turret, loaded with the turret tests' content
// (tests/turrets/content, WALLCLASH_TURRET_CONTENT_DIR) and run through the real frame loop headless. The turret's
// fields are a map, so a case names only what it changes; `extra` adds entities.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/content.h"
#include "host/core/world.h"
#include "level/level_manager.h"
#include "support/trace_reader.h"
#include "turrets/turret.h"

namespace turrettest {

inline std::string contentDir() { return WALLCLASH_TURRET_CONTENT_DIR; }

/// The turret's authored fields as written in the scene; an empty value leaves the field out.
using Fields = std::map<std::string, std::string>;

inline Fields defaultTurretFields() {
    return {{"HP", "100"},
            {"LeftRightCrank", "Turret/Head"},
            {"UpDownCrank", "Turret/Head/Mount"},
            {"ShootPoint", "Turret/Head/Mount/Muzzle"},
            {"ShootStickmen", "true"},
            {"AdditionalLaserLength", "2"},
            {"ShootForce", "10"},
            {"ShootingRate", "1"},
            {"InitialDelay", "0.5"},
            {"aimX", "AimX"},
            {"aimY", "AimY"},
            {"Target", "Target"},
            {"Friendly", "true"},
            {"ShootableStickman", "templates/shot"},
            {"lineRenderer", "Turret/Laser"},
            {"ShotCooldownStatusBar", "Bar"},
            {"BarrelAnim", "Turret"},
            {"Blocks", "[Turret/Block 0, Turret/Block 1, Turret/Block 2, Turret/Block 3]"},
            {"HpText", "HpLabel"},
            {"StuntDouble", "templates/debris"},
            {"StuntDoubleSpawnPoint", "Turret/DebrisPoint"},
            {"DamageParticleSystem", "templates/damage-effect"},
            {"FlashMat", "materials/flash"},
            {"FlashTime", "0.3"},
            {"DamageTickRate", "1"},
            {"DptPerStickman", "10"},
            {"DamageAnimationIntervalInTicks", "2"}};
}

struct LevelText {
    Fields turret = defaultTurretFields();
    std::string mainCamera = "Main Camera";
    std::string target = "{ name: Target, position: [0, 2, 10] }";
    std::string laserPoints = "[[0, 0, 0], [0, 0, 0], [0, 0, 0]]";
    std::string barrelController = "animations/barrel";
    /// The turret's damage zone, a child of the turret 3 units in front of it; empty: no zone, so tests set
    /// currentDPT themselves.
    std::string zone;
    /// More components of the main camera, one per line at the components' indentation.
    std::string cameraComponents;
    /// More children of the turret, written as list entries at the children's indentation.
    std::string turretChildren;
    std::string extra;

    /// The scene file; the turret's component starts on line turretLine().
    std::string text() const {
        std::string s = "mainCamera: " + mainCamera + "\nentities:\n";
        s += "  - name: Turret\n    components:\n      Animator: { controller: " + barrelController +
             " }\n      Turret:\n";
        for (const auto& [name, value] : turret)
            if (!value.empty()) s += "        " + name + ": " + value + "\n";
        s += "    children:\n"
             "      - name: Head\n"
             "        position: [0, 1, 0]\n"
             "        children:\n"
             "          - name: Mount\n"
             "            position: [0, 0.5, 0]\n"
             "            children:\n"
             "              - { name: Muzzle, position: [0, 0, 1] }\n"
             "      - { name: Laser, components: { LineRenderer: { points: " +
             laserPoints + " } } }\n";
        for (int i = 0; i < 4; ++i)
            s += "      - { name: Block " + std::to_string(i) + ", position: [" + std::to_string(i - 2) +
                 ", 0, 0], components: { MeshFilter: { mesh: mesh/cube }, MeshRenderer: { material: "
                 "materials/block-" +
                 std::to_string(i) + " } } }\n";
        s += "      - { name: DebrisPoint, position: [0, 0.5, 0.5] }\n";
        if (!zone.empty()) s += "      - name: Zone\n        position: [0, 0, -3]\n" + zone;
        s += turretChildren;
        s += "  - { name: AimX }\n  - { name: AimY }\n  - " + target + "\n";
        s += "  - { name: HpLabel, components: { UiText: { text: HP } } }\n";
        s += "  - { name: Bar, components: { UiImage: { fillAmount: 0.3 } } }\n";
        s +=
            R"(  - name: Main Camera
    components:
      Camera: {}
      StickmanSpawner: { FriendlyStickmanPrefab: templates/plain, EnemyStickmanPrefab: templates/plain }
      UiManager: { WinScreen: Screens/Win, LoseScreen: Screens/Lose, StartScreen: Screens/Start, LevelCounter: Screens/Level }
      LevelManager: { UI: Main Camera, FriendlyMaterial: materials/friendly, EnemyMaterial: materials/enemy, Ghost: Mark, EnemyGhost: Mark, ConfettiParticles: Confetti, Wall: Wall, CellHolder: Wall/Cells }
)" + cameraComponents +
            R"(  - { name: Mark, components: { EnemyGhost: { GhostTargetHolder: Wall/Cells, Wall: Wall, PlayerGhost: Mark, TargetPickingMethod: 1 } } }
  - { name: Confetti, active: false }
  - name: Screens
    children:
      - { name: Start }
      - { name: Win }
      - { name: Lose }
      - { name: Level, components: { UiText: { text: LEVEL } } }
  - name: Wall
    position: [0, -100, 0]
    components:
      Wall:
        NumberOfLines: 1
        NumberOfRows: 1
        MultiplierMeshes: [mesh/badge-0, mesh/badge-2, mesh/badge-3, mesh/badge-4, mesh/badge-5, mesh/badge-6, mesh/badge-7, mesh/badge-8, mesh/badge-9]
        ColorChangeParticles: templates/plain
        StickmanChangeParticles: templates/plain
        CellStickman: templates/cell-stickman
        TicTacToe: true
        FriendlyLineComboParticleSystem: templates/streak
        EnemyLineComboParticleSystem: templates/streak
    children:
      - { name: Cells, children: [ { template: templates/cell, name: Cell 0 } ] }
)";
        return s + extra;
    }
};

/// Loads level text into a fresh headless world (frames of 0.05 s) and starts it.
class TurretLevel {
public:
    explicit TurretLevel(const LevelText& level = {}) : world(0.05f) {
        game::registerAllComponents();
        host::content::Library library(contentDir());
        host::content::Errors errors;
        loaded = host::content::loadSceneText(level.text(), "inline.yaml", world.resetScene(), errors, library);
        errorLines = host::content::errorLines(errors);
        if (loaded) world.scene().start();
    }

    host::Entity& entity(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        if (!e) throw std::runtime_error("no entity " + path);
        return *e;
    }
    game::Turret& turret() { return *entity("Turret").find<game::Turret>(); }
    game::LevelManager& level() { return *entity("Main Camera").find<game::LevelManager>(); }

    /// Live shot stickmen, in spawn order.
    std::vector<host::Entity*> shots() {
        std::vector<host::Entity*> out;
        for (auto& e : world.scene().roots())
            if (e->name() == "ShotStickman" && !e->destroyed()) out.push_back(e.get());
        return out;
    }
    int shotCount() { return static_cast<int>(shots().size()); }

    /// Writes the run's trace to a file named after the current test (and `suffix`).
    void openTrace(const std::string& suffix = "") {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name() + suffix;
        for (char& c : name)
            if (c == '/') c = '_';
        tracePath = ::testing::TempDir() + "turret_" + name + ".jsonl";
        std::string error;
        if (!world.openTrace(tracePath, error)) throw std::runtime_error(error);
    }
    /// The events of one kind written so far.
    std::vector<testing_support::TraceEvent> events(const std::string& kind) {
        world.trace().flush();
        return testing_support::eventsOf(testing_support::readTrace(tracePath), kind);
    }
    /// Live root entities of that name (spawned effects, debris).
    std::vector<host::Entity*> roots(const std::string& name) {
        std::vector<host::Entity*> out;
        for (auto& e : world.scene().roots())
            if (e->name() == name && !e->destroyed()) out.push_back(e.get());
        return out;
    }
    bool exists(const std::string& path) { return world.scene().findPath(path) != nullptr; }

    /// Runs frames until `seconds` of game time have passed since the scene began.
    void runUntil(float seconds) {
        while (world.time().time + 1e-4 < seconds) world.step();
    }

    host::TestWorld world;
    std::string tracePath;
    bool loaded = false;
    std::vector<std::string> errorLines;
};

}  // namespace turrettest
