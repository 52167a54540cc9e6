// The colour-blind palette in shipped levels played through the frame loop: from the start of a level, or switched
// on the settings screen mid-level, no renderer (spawned stickmen, shapes, streaks and shots included) and no UI
// image or text shows a red any more; and the standard palette does show red, so the check can fail.
#include "level/side_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "game_components.h"
#include "host/content/build_source.h"
#include "host/content/content.h"
#include "host/content/library.h"
#include "host/core/world.h"
#include "host/render/renderer.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/ui_manager.h"

namespace {

/// A saturated colour with a hue within 22 degrees of pure red (the standard enemy colours are 3 to 11 degrees
/// off it, the colour-blind oranges 30 to 35 degrees).
bool reddish(host::Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (c.a <= 0.01f || hi != c.r || hi <= 0 || (hi - lo) / hi < 0.35f) return false;
    const float hue = 60 * (c.g - c.b) / (hi - lo);
    return std::fabs(hue) < 22;
}

struct Level {
    host::TestWorld world;
    explicit Level(int scene, int palette) {
        game::registerAllComponents();
        world.settings().setInt(game::SidePalette::kPaletteKey, palette);
        world.setSceneSource(std::make_unique<host::content::BuildSource>(WALLCLASH_CONTENT_DIR));
        EXPECT_TRUE(world.loadScene(scene));
        world.step();
        press("Canvas/StartScreen/Play");
    }
    void press(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        ASSERT_NE(e, nullptr) << path;
        ASSERT_TRUE(e->find<host::UiButton>()->click()) << path;
    }
    /// Every red thing drawn now, as "entity: material" lines; `seen` gathers the materials met.
    std::vector<std::string> redThings(std::set<std::string>& seen) {
        std::vector<std::string> red;
        for (host::Component* c : world.scene().components()) {
            if (!c || c->entity().destroyed()) continue;
            if (auto* r = dynamic_cast<host::Renderer*>(c))
                for (const host::MaterialRef& m : r->sharedMaterials()) {
                    if (!m) continue;
                    seen.insert(m->path);
                    if (reddish(m->color())) red.push_back(c->entity().name() + ": " + m->path);
                }
            if (auto* image = dynamic_cast<host::UiImage*>(c); image && reddish(image->color))
                red.push_back(c->entity().name() + ": its UiImage");
            if (auto* text = dynamic_cast<host::UiText*>(c);
                text && (reddish(text->color) || reddish(text->outlineColor)))
                red.push_back(c->entity().name() + ": its UiText");
        }
        return red;
    }
    /// Plays `frames` frames, checking every 10th; the red things met (each once) and the materials seen.
    std::set<std::string> play(int frames, std::set<std::string>& seen) {
        std::set<std::string> red;
        for (int f = 0; f < frames; f += 10) {
            world.step(10);
            for (const std::string& r : redThings(seen)) red.insert(r);
        }
        return red;
    }
};

/// Materials of the enemy side that only spawned things carry, and the markers and turrets'.
const char* const kEnemySide[] = {"materials/enemy", "materials/streak-enemy", "materials/enemy-mark",
                                  "materials/turret-enemy", "materials/laser-enemy"};

class ColourBlindLevel : public ::testing::TestWithParam<int> {};

TEST_P(ColourBlindLevel, NothingRedFromTheStartToStickmenStreaksAndShots) {
    Level level(GetParam(), game::SidePalette::kColourBlind);
    std::set<std::string> seen;
    const std::set<std::string> red = level.play(1500, seen);
    for (const std::string& r : red) ADD_FAILURE() << "still red: " << r;
    for (const char* m : kEnemySide) EXPECT_TRUE(seen.count(m)) << m << " never appeared: the run shows too little";
    EXPECT_TRUE(level.world.errors().empty()) << level.world.errors().front();
}

// The classic level and the tic-tac-toe one (shots, shooting turrets' cooldown bars).
INSTANTIATE_TEST_SUITE_P(Shipped, ColourBlindLevel, ::testing::Values(0, 3));

TEST(SidePalette, SwitchedOnTheSettingsScreenMidLevelRecoloursWhatIsAlreadyThereAndBackAgain) {
    Level level(3, game::SidePalette::kStandard);
    std::set<std::string> seen;
    EXPECT_FALSE(level.play(600, seen).empty()) << "the standard palette shows no red: the check finds nothing";
    auto& ui = *level.world.scene().findPath("Main Camera")->find<game::UiManager>();
    ui.ShowSettingsScreen();
    level.world.step();
    level.press("Canvas/SettingsScreen/Colours/PaletteToggle");
    level.world.step();
    for (const std::string& r : level.redThings(seen)) ADD_FAILURE() << "still red after the switch: " << r;
    level.press("Canvas/SettingsScreen/Back");
    EXPECT_TRUE(level.play(300, seen).empty());
    EXPECT_EQ(level.world.settings().getInt(game::SidePalette::kPaletteKey), game::SidePalette::kColourBlind);

    ui.ShowSettingsScreen();
    level.world.step();
    level.press("Canvas/SettingsScreen/Colours/PaletteToggle");
    level.world.step();
    EXPECT_FALSE(level.redThings(seen).empty()) << "switching back left the colour-blind colours";
    EXPECT_TRUE(level.world.errors().empty()) << level.world.errors().front();
}

// A palette a designer broke: the shipped first level with one edit, reported where the palette is written.
TEST(SidePalette, AListShortOfAColourOrAMaterialOfNoSideColourIsALoadError) {
    struct Case {
        const char* name;
        std::string from, to;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Short", ", [1, 0.66, 0.3, 1]]", "]",
         "SidePalette.ColourBlindColours: one colour-blind colour for each of the 11 standard colours, got 10"},
        {"Gold", "Materials: [materials/friendly,", "Materials: [materials/gold, materials/friendly,",
         "SidePalette.Materials: 'materials/gold' is [1, 0.82, 0.25], which is no side colour of either "
         "palette: add it to StandardColours and ColourBlindColours, or take the material out"},
    };
    game::registerAllComponents();
    std::ifstream in(std::string(WALLCLASH_CONTENT_DIR) + "/scenes/level-1.yaml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string original = text.str();
    // Errors point at the component, wherever the generator puts it in the level.
    const std::size_t component = original.find("SidePalette:");
    ASSERT_NE(component, std::string::npos);
    const std::size_t lineStart = original.rfind('\n', component) + 1;
    const std::string where = std::to_string(std::count(original.begin(), original.begin() + component, '\n') + 1) +
                              ":" + std::to_string(component - lineStart + 1) + ": ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string edited = original;
        const std::size_t at = edited.find(c.from);
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, c.from.size(), c.to);
        host::TestWorld world;
        host::content::Library library(WALLCLASH_CONTENT_DIR);
        host::content::Errors errors;
        EXPECT_FALSE(host::content::loadSceneText(edited, c.name, world.resetScene(c.name), errors, library));
        const std::vector<std::string> lines = host::content::errorLines(errors);
        EXPECT_EQ(lines, (std::vector<std::string>{std::string(c.name) + ":" + where + c.expected}));
    }
}

}  // namespace
