// The shipped screens laid out at the window shapes players have, from a small phone to a wide, short desktop
// window: every text and button inside the window, every text inside its own rect as it is drawn (wrapped),
// the smallest text 10 pixels high at the smallest window, touch targets of 44 pixels on a phone, and no screen's
// button over the turrets' hit points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/build_source.h"
#include "host/core/world.h"
#include "host/ui/canvas.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_layer.h"
#include "host/ui/ui_text.h"
#include "level/level_manager.h"
#include "level/ui_manager.h"

namespace {

using host::ScreenRect;
using host::Vec2;

/// The capital letters' height in DejaVu Sans Bold, in font sizes.
constexpr float kCapHeight = 0.729f;
/// The smallest window the program opens (kMinWindowWidth x kMinWindowHeight).
constexpr Vec2 kSmallestWindow{400, 480};
/// A small phone, in CSS pixels.
constexpr Vec2 kPhone{360, 640};

const char* const kScreens[] = {"StartScreen", "WinScreen",      "LoseScreen",
                                "PauseScreen", "SettingsScreen", "LevelSelectScreen"};

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string describe(const ScreenRect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

void collect(host::Entity& e, std::vector<host::Entity*>& out) {
    if (!e.activeInHierarchy()) return;
    out.push_back(&e);
    for (const auto& child : e.children()) collect(*child, out);
}

class ScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerAllComponents();
        world.setSceneSource(std::make_unique<host::content::BuildSource>(WALLCLASH_CONTENT_DIR));
        ASSERT_GT(world.sceneCount(), 0);
    }
    /// Loads build scene `index` with its start screen up and the longest texts its screens can show.
    void load(int index) {
        ASSERT_TRUE(world.loadScene(index));
        world.step();
        ui = world.scene().findPath("Main Camera")->find<game::UiManager>();
        // The longest texts the screens can show.
        ui->LevelCounter->setText("LEVEL 999");
        ui->ShowRating(0.25f, 0.5f, 600, 30);
        for (host::Component* c : world.scene().components())
            if (auto* t = dynamic_cast<host::UiText*>(c); t && t->entity().name() == "Stars" && t->text.empty())
                t->setText("\u2605\u2605\u2605");
    }
    void show(const std::string& screen) {
        for (const char* name : kScreens)
            if (host::Entity* e = world.scene().findPath(std::string("Canvas/") + name)) e->setActive(name == screen);
    }
    host::Entity& at(const std::string& path) {
        host::Entity* e = world.scene().findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }

    host::TestWorld world;
    game::UiManager* ui = nullptr;
};

TEST_F(ScreenLayout, EveryScreenFitsEveryWindowAndLeavesTheHitPointsInSight) {
    host::ui::TextMeasure measure;
    const Vec2 windows[] = {kSmallestWindow, kPhone,      {400, 960},   {540, 960},
                            {1280, 480},     {1280, 720}, {1920, 1080}, {2560, 480}};
    for (int scene = 0; scene < world.sceneCount(); ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        load(scene);
        for (const std::string screen : kScreens) {
            show(screen);
            std::vector<host::Entity*> shown;
            collect(at("Canvas/" + screen), shown);
            ASSERT_GT(shown.size(), 1u) << screen;
            // The settings and the level list cover the whole level; the other screens leave it in sight.
            const bool overLevel = screen != "SettingsScreen" && screen != "LevelSelectScreen";
            for (Vec2 window : windows) {
                SCOPED_TRACE(screen + " at " + std::to_string(static_cast<int>(window.x)) + "x" +
                             std::to_string(static_cast<int>(window.y)));
                const float scale = host::ui::canvasScale(at("Canvas"), window);
                std::vector<ScreenRect> hitPoints;
                for (const char* label : {"Canvas/FriendlyHp", "Canvas/EnemyHp"})
                    if (auto r = host::ui::layoutRect(at(label), window)) hitPoints.push_back(*r);
                ASSERT_EQ(hitPoints.size(), 2u);
                for (host::Entity* e : shown) {
                    const auto* text = e->find<host::UiText>();
                    const auto* button = e->find<host::UiButton>();
                    if (!text && !button) continue;
                    auto r = host::ui::layoutRect(*e, window);
                    ASSERT_TRUE(r) << e->name();
                    EXPECT_TRUE(r->x >= -1 && r->y >= -1 && r->x + r->width <= window.x + 1 &&
                                r->y + r->height <= window.y + 1)
                        << e->name() << " at " << describe(*r) << " is cut";
                    if (text && !text->text.empty()) {
                        const auto block = measure.measure(*text, r->width, scale);
                        EXPECT_LE(block.width, r->width + 1) << e->name() << ": '" << text->text << "'";
                        EXPECT_LE(block.height, r->height + 1)
                            << e->name() << ": '" << text->text << "' in " << block.lines << " lines";
                    }
                    if (button && overLevel) {
                        for (const ScreenRect& hp : hitPoints) {
                            EXPECT_FALSE(overlaps(*r, hp)) << e->name() << " covers a turret's hit points";
                        }
                    }
                    if (button && window.x == kPhone.x && window.y == kPhone.y) {
                        EXPECT_GE(r->height, 44) << e->name() << " is too small to tap";
                    }
                }
            }
        }
    }
}

TEST_F(ScreenLayout, NoTextIsBelowTenPixelsHighAtTheSmallestWindow) {
    for (int scene = 0; scene < world.sceneCount(); ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        load(scene);
        const float scale = host::ui::canvasScale(at("Canvas"), kSmallestWindow);
        int texts = 0;
        for (host::Component* c : world.scene().components())
            if (auto* t = dynamic_cast<host::UiText*>(c)) {
                ++texts;
                EXPECT_GE(t->fontSize * scale * kCapHeight, 10) << t->entity().name() << " '" << t->text << "'";
            }
        EXPECT_GT(texts, 20);
    }
}

}  // namespace
