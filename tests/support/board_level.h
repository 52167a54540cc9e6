// A small level built in code around a wall of cells: the main camera with its LevelManager, UiManager and
// StickmanSpawner, the enemy marker, the wall and its cell holder, and marker templates whose spawned copies the
// tests count. Blocks and shot stickmen are placed over cells so the real physics step delivers the overlaps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/cell.h"
#include "board/line_combo_particle_script.h"
#include "board/register.h"
#include "board/wall.h"
#include "game_components.h"
#include "host/animation/animation.h"
#include "host/animation/animator.h"
#include "host/animation/animator_controller.h"
#include "host/content/asset_files.h"
#include "host/core/world.h"
#include "host/physics/physics.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"
#include "host/render/register.h"
#include "host/ui/register.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/register.h"
#include "level/ui_manager.h"
#include "shapes/enemy_ghost.h"
#include "shapes/register.h"
#include "stickmen/register.h"
#include "stickmen/replaced_dummy_stickman.h"
#include "stickmen/shootable_stickman.h"
#include "stickmen/stickman_spawner.h"
#include "support/trace_reader.h"

namespace boardtest {

/// Registers every component type the board scenes use (idempotent).
inline void registerAll() { game::registerAllComponents(); }

/// What the wall is authored with.
struct BoardOptions {
    int lines = 3;
    int rows = 3;
    bool ticTacToe = false;
    int multipliers = 0;
    bool multipliersOnStart = true;
    float multiplierDelay = 1.0f;
    /// Streak speed, world units per second.
    float streakSpeed = 6.0f;
    host::Vec3 streakOffset{0, 0, -0.5f};
    /// Child position -> grid slot; empty keeps child i at slot i. Slot s stands at column s % rows, row s / rows.
    std::vector<int> childSlots;
    /// Cells beyond lines x rows under the cell holder; they belong to no group.
    int extraCells = 0;
    /// Whether the level has started when the first frame runs.
    bool started = true;
    std::uint64_t seed = 1;
};

/// Distance between neighbouring cell centres, world units; cells are 1 unit wide.
inline constexpr float kCellPitch = 1.5f;

inline host::TemplateRef makeTemplate(const std::string& name) {
    auto t = std::make_shared<host::Template>();
    t->path = "templates/" + name;
    t->root = std::make_unique<host::Entity>(name);
    return t;
}

class BoardLevel {
public:
    explicit BoardLevel(BoardOptions o = {}) : options(o), world(1.0f / 60.0f, o.seed) {
        registerAll();
        // The marker's picks are counted in a trace of this level's own.
        static int levels = 0;
        tracePath = ::testing::TempDir() + "board_level_" + std::to_string(::getpid()) + "_" +
                    std::to_string(++levels) + ".jsonl";
        std::string error;
        EXPECT_TRUE(world.openTrace(tracePath, error)) << error;
        // One physics step per frame, so a block placed now is seen by the next frame's step.
        world.physics().fixedStep = world.frameDelta;
        for (int i = 0; i < 9; ++i) meshes.push_back(std::make_shared<host::Mesh>());
        blank->setColor({0.8f, 0.8f, 0.8f, 1});
        friendlyMaterial->setColor({0, 0, 1, 1});
        enemyMaterial->setColor({1, 0, 0, 1});
        badgeController = makeBadgeController();
        build();
    }

    // ---- Looking at the scene ----

    host::Scene& scene() { return world.scene(); }
    game::Cell& cell(int index) { return *wall->Cells.at(static_cast<std::size_t>(index)); }
    host::Vec3 cellPosition(int index) { return cell(index).entity().position(); }

    /// Live top-level entities with this name (spawned copies keep their template's name).
    std::vector<host::Entity*> spawned(const std::string& name) {
        std::vector<host::Entity*> out;
        for (auto& e : scene().roots())
            if (e->name() == name && !e->destroyed()) out.push_back(e.get());
        return out;
    }
    int count(const std::string& name) { return static_cast<int>(spawned(name).size()); }

    /// Board index of the cell each spawned stickman of a side stands on (base stickmen only), in spawn order.
    std::vector<int> stickmanCells(bool friendly) {
        std::vector<int> out;
        for (host::Entity* s : spawned(friendly ? "FriendlyStickman" : "EnemyStickman"))
            for (std::size_t i = 0; i < wall->Cells.size(); ++i)
                if (host::approximatelyEqual(s->position(), cellPosition(static_cast<int>(i)) + spawnOffset))
                    out.push_back(static_cast<int>(i));
        return out;
    }

    /// Target picks the enemy marker made since the level was built (its own first pick excluded).
    int targetRequests() { return tracedPicks() - picksAtStart; }
    int tracedPicks() {
        world.trace().flush();
        return static_cast<int>(
            testing_support::eventsOf(testing_support::readTrace(tracePath), "enemy_target").size());
    }

    /// "blank", "friendly" or "enemy".
    std::string paint(int index) {
        const game::Cell& c = cell(index);
        return !c.colored ? "blank" : c.friendly ? "friendly" : "enemy";
    }

    // ---- Acting on it ----

    /// A small kinematic block with the given tag over cell `index`; its overlap arrives in the next frame.
    host::Entity& placeBlock(int index, const std::string& tag) {
        host::Entity& block = scene().createEntity("Block");
        block.setTag(tag);
        block.setPosition(cellPosition(index));
        block.addComponent<host::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
        block.addComponent<host::Rigidbody>().setKinematic(true);
        blocks.push_back(host::Ref<host::Entity>(block));
        return block;
    }
    /// Blocks over the listed cells, one frame to deliver their overlaps, then the blocks are removed.
    void paintCells(const std::vector<int>& indices, const std::string& tag) {
        for (int i : indices) placeBlock(i, tag);
        world.step(1);
        clearBlocks();
    }
    void clearBlocks() {
        for (auto& b : blocks) scene().destroy(b);
        blocks.clear();
        world.step(1);
    }

    /// A shot stickman of a side over cell `index`, flying along `velocity`, with a bone at each offset.
    host::Entity& placeShot(int index, bool friendly, host::Vec3 velocity,
                            const std::vector<host::Vec3>& boneOffsets = {{0, 0, 0}}) {
        host::Entity& shot = scene().createEntity(friendly ? "FriendlyShot" : "EnemyShot");
        const std::string tag = friendly ? "Fshootable" : "Eshootable";
        shot.setTag(tag);
        shot.setPosition(cellPosition(index));
        for (const host::Vec3& offset : boneOffsets) {
            host::Entity& bone = scene().createEntity("Bone", &shot);
            bone.setTag(tag);
            bone.setLocalPosition(offset);
            bone.addComponent<host::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
            host::Rigidbody& body = bone.addComponent<host::Rigidbody>();
            body.setUseGravity(false);
        }
        shot.addComponent<game::ShootableStickman>().velocity = velocity;
        return shot;
    }

    /// Starts the level the way the start button does.
    void start() { level->StartLevel(); }

    // ---- The parts ----

    BoardOptions options;
    host::TestWorld world;
    std::vector<host::MeshRef> meshes;
    host::MaterialRef blank = std::make_shared<host::Material>();
    host::MaterialRef friendlyMaterial = std::make_shared<host::Material>();
    host::MaterialRef enemyMaterial = std::make_shared<host::Material>();
    host::AnimatorControllerRef badgeController;
    host::Vec3 spawnOffset{0, 0, -2};
    host::Vec3 cellStickmanOffset{0, 0.2f, -0.3f};
    host::Vec3 changeEffectOffset{0, 0.5f, -0.5f};

    host::TemplateRef friendlyStickman = makeTemplate("FriendlyStickman");
    host::TemplateRef enemyStickman = makeTemplate("EnemyStickman");
    host::TemplateRef friendlyStreak = makeTemplate("FriendlyStreak");
    host::TemplateRef enemyStreak = makeTemplate("EnemyStreak");
    host::TemplateRef colorFlip = makeTemplate("ColorFlip");
    host::TemplateRef changeEffect = makeTemplate("ChangeEffect");
    host::TemplateRef friendlyDummy = makeTemplate("FriendlyDummy");
    host::TemplateRef enemyDummy = makeTemplate("EnemyDummy");
    host::TemplateRef cellStickman = makeTemplate("CellStickman");

    host::Ref<game::LevelManager> level;
    host::Ref<game::Wall> wall;
    host::Ref<game::EnemyGhost> enemyGhost;
    host::Ref<host::Entity> holder;
    std::vector<host::Ref<host::Entity>> blocks;
    std::string tracePath;
    int picksAtStart = 0;

private:
    static host::AnimatorControllerRef makeBadgeController() {
        std::string error;
        auto c = host::content::controllerFromText(
            "parameters: { triggers: [TurnOn] }\n"
            "default: Idle\n"
            "states: { Idle: { length: 1 } }\n",
            error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    void build() {
        host::Scene& s = world.resetScene("Board");
        friendlyStreak->root->addComponent<game::LineComboParticleScript>();
        enemyStreak->root->addComponent<game::LineComboParticleScript>();
        colorFlip->root->addComponent<host::ParticleEffect>().playOnStart = false;
        friendlyDummy->root->addComponent<game::ReplacedDummyStickman>();
        enemyDummy->root->addComponent<game::ReplacedDummyStickman>();
        cellStickman->root->addComponent<host::MeshRenderer>();

        host::Entity& camera = s.createEntity("Main Camera");
        s.setMainCamera(host::Ref<host::Entity>(camera));
        host::Entity& enemyMarker = s.createEntity("EnemyGhost");
        enemyGhost = enemyMarker.addComponent<game::EnemyGhost>();
        // Far from the marker, so its offset never applies.
        host::Entity& playerGhost = s.createEntity("Ghost");
        playerGhost.setPosition({0, 0, -50});

        host::Entity& wallEntity = s.createEntity("Wall");
        game::Wall& w = wallEntity.addComponent<game::Wall>();
        wall = w;
        w.NumberOfLines = options.lines;
        w.NumberOfRows = options.rows;
        w.MultiplierMeshes = meshes;
        w.SecondBeforeNewMultiplier = options.multiplierDelay;
        w.CreateMultiplierOnStart = options.multipliersOnStart;
        w.NumberOfMultipliers = options.multipliers;
        w.ColorChangeParticles = colorFlip;
        w.StickmanChangeParticles = changeEffect;
        w.StickmanChangeParticlesOffset = changeEffectOffset;
        w.FriendlyReplacedDummyStickman = friendlyDummy;
        w.EnemyReplacedDummyStickman = enemyDummy;
        w.CellStickman = cellStickman;
        w.CellStickmanOffset = cellStickmanOffset;
        w.TicTacToe = options.ticTacToe;
        w.FriendlyLineComboParticleSystem = friendlyStreak;
        w.EnemyLineComboParticleSystem = enemyStreak;
        w.LineComboParticleSpeed = options.streakSpeed;
        w.LineComboParticleSpawnOffset = options.streakOffset;

        host::Entity& cells = s.createEntity("Cells", &wallEntity);
        holder = host::Ref<host::Entity>(cells);
        game::EnemyGhost& marker = *enemyGhost;
        marker.GhostTargetHolder = holder;
        marker.Wall = w;
        marker.PlayerGhost = host::Ref<host::Entity>(playerGhost);
        marker.TargetPickingMethod = 1;
        const int count = options.lines * options.rows + options.extraCells;
        for (int i = 0; i < count; ++i) {
            const int slot = options.childSlots.empty() ? i : options.childSlots.at(static_cast<std::size_t>(i));
            addCell(s, cells, i, slot);
        }

        game::UiManager& ui = camera.addComponent<game::UiManager>();
        ui.StartScreen = host::Ref<host::Entity>(s.createEntity("StartScreen"));
        ui.WinScreen = host::Ref<host::Entity>(s.createEntity("WinScreen"));
        ui.LoseScreen = host::Ref<host::Entity>(s.createEntity("LoseScreen"));
        ui.LevelCounter = s.createEntity("LevelLabel").addComponent<host::UiText>();

        game::LevelManager& lm = camera.addComponent<game::LevelManager>();
        level = lm;
        lm.UI = ui;
        lm.FriendlyMaterial = friendlyMaterial;
        lm.EnemyMaterial = enemyMaterial;
        lm.EnemyGhost = host::Ref<host::Entity>(enemyMarker);
        lm.ConfettiParticles = host::Ref<host::Entity>(s.createEntity("Confetti"));
        lm.Wall = host::Ref<host::Entity>(w.entity());
        lm.CellHolder = holder;

        game::StickmanSpawner& spawner = camera.addComponent<game::StickmanSpawner>();
        spawner.FriendlyStickmanPrefab = friendlyStickman;
        spawner.EnemyStickmanPrefab = enemyStickman;
        spawner.SpawnOffset = spawnOffset;

        s.start();
        if (options.started) lm.StartLevel();
        world.step(1);  // the wall's first frame builds the board; the marker makes its first pick
        picksAtStart = tracedPicks();
    }

    void addCell(host::Scene& s, host::Entity& cells, int index, int slot) {
        host::Entity& e = s.createEntity("Cell " + std::to_string(index), &cells);
        const float column = static_cast<float>(slot % options.rows);
        const float row = static_cast<float>(slot / options.rows);
        e.setLocalPosition({column * kCellPitch, -row * kCellPitch, 0});
        e.addComponent<host::MeshRenderer>().setMaterial(blank);
        auto& box = e.addComponent<host::BoxCollider>();
        box.size = {1, 1, 0.2f};
        box.setTrigger(true);
        e.addComponent<game::Cell>();
        host::Entity& badge = s.createEntity("Badge", &e);
        badge.addComponent<host::MeshFilter>();
        badge.addComponent<host::Animator>().setController(badgeController);
        s.createEntity("Curtain", &e);
    }
};

}  // namespace boardtest
