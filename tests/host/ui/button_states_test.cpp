// Button states through the frame loop: hover under the pointer, pressed while held, and the keyboard focus that
// Tab and the arrow keys move over the shown buttons, Return presses and a closing screen hands on; Escape
// presses a shown back button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/world.h"
#include "host/ui/canvas.h"
#include "host/ui/register.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_layer.h"

using namespace host;

namespace {

/// Records the calls; Open swaps the menu for the sub screen, Close swaps back.
class Recorder : public Component {
public:
    std::vector<std::string> calls;
    Ref<Entity> menu, sub;
    void A() { calls.push_back("A"); }
    void B() { calls.push_back("B"); }
    void Open() {
        calls.push_back("Open");
        menu->setActive(false);
        sub->setActive(true);
    }
    void Close() {
        calls.push_back("Close");
        sub->setActive(false);
        menu->setActive(true);
    }
    static void declare(Fields<Recorder>& f) {
        f.method("A", &Recorder::A)
            .method("B", &Recorder::B)
            .method("Open", &Recorder::Open)
            .method("Close", &Recorder::Close);
    }
};

/// A menu of three buttons stacked down the middle (A, B the main one, Open) and a hidden sub screen (A, Close
/// marked as its back button). The window is 540 x 960, the canvas 1080 x 1920: half scale.
struct Menus {
    TestWorld world;
    Recorder* rec = nullptr;
    Entity *menu = nullptr, *sub = nullptr;
    Menus() {
        ui::registerComponents();
        registry().add<Recorder>("Recorder");
        Scene& scene = world.resetScene();
        Entity& manager = scene.createEntity("Manager");
        rec = &manager.addComponent<Recorder>();
        Entity& canvas = scene.createEntity("Canvas");
        canvas.addComponent<Canvas>();
        menu = &scene.createEntity("Menu", &canvas);
        sub = &scene.createEntity("Sub", &canvas);
        button(*menu, "A", "A", -400).pressOnReturn = false;
        button(*menu, "B", "B", 0).pressOnReturn = true;
        button(*menu, "Open", "Open", 400);
        button(*sub, "Sub A", "A", -400);
        button(*sub, "Close", "Close", 400).pressOnEscape = true;
        rec->menu = Ref<Entity>(*menu);
        rec->sub = Ref<Entity>(*sub);
        sub->setActive(false);
        scene.start();
        world.step();
    }
    UiButton& button(Entity& screen, const std::string& name, const std::string& method, float y) {
        Entity& e = world.scene().createEntity(name, &screen);
        auto& rect = e.addComponent<UiRect>();
        rect.y = y;
        rect.width = 600;
        rect.height = 200;
        auto& b = e.addComponent<UiButton>();
        b.target = Ref<Entity>(rec->entity());
        b.method = method;
        return b;
    }
    UiButton& named(const std::string& path) { return *world.scene().findPath("Canvas/" + path)->find<UiButton>(); }
    std::string focused() {
        UiButton* b = ui::focusedButton(world.scene());
        return b ? b->entity().name() : "";
    }
    void press(Key k) {
        world.input().press(k);
        world.step();
        world.input().release(k);
    }
};

}  // namespace

TEST(UiButtonStates, HoverUnderThePointerPressedWhileHeldAndOnlyAReleaseOverItClicks) {
    Menus m;
    UiButton& a = m.named("Menu/A");  // 120..420 x 230..330 in window pixels
    InputState& in = m.world.input();
    in.pointer = {300, 280};
    m.world.step();
    EXPECT_TRUE(a.hovered());
    EXPECT_FALSE(a.pressed());
    EXPECT_FALSE(m.named("Menu/B").hovered());

    in.pointerPressed = in.pointerDown = true;
    m.world.step();
    EXPECT_TRUE(a.pressed());
    m.world.step(3);
    EXPECT_TRUE(a.pressed()) << "held down for several frames";
    in.pointer = {300, 700};  // dragged off it, still held
    m.world.step();
    EXPECT_FALSE(a.hovered());
    EXPECT_TRUE(a.pressed());
    in.pointerDown = false;
    in.pointerReleased = true;
    m.world.step();
    EXPECT_FALSE(a.pressed());
    EXPECT_TRUE(m.rec->calls.empty()) << "released off the button";

    in.pointer = {300, 280};
    in.pointerPressed = in.pointerDown = true;
    m.world.step();
    in.pointerDown = false;
    in.pointerReleased = true;
    m.world.step();
    EXPECT_EQ(m.rec->calls, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(a.hovered()) << "the pointer is still over it";
}

TEST(UiButtonStates, TheKeyboardFocusWalksTheShownButtonsAndReturnPressesIt) {
    Menus m;
    EXPECT_EQ(m.focused(), "") << "no focus before the keyboard is used";
    // Tab, Down and Right go forward; Up and Left back; both wrap. Hidden buttons are skipped.
    const struct {
        Key key;
        const char* then;
    } steps[] = {{Key::Tab, "A"},   {Key::Tab, "B"},  {Key::Down, "Open"}, {Key::Right, "A"},
                 {Key::Up, "Open"}, {Key::Left, "B"}, {Key::Up, "A"}};
    for (const auto& s : steps) {
        m.press(s.key);
        EXPECT_EQ(m.focused(), s.then);
    }
    EXPECT_TRUE(m.named("Menu/A").focused());

    m.press(Key::Enter);  // the focused A, not the main button B
    EXPECT_EQ(m.rec->calls, (std::vector<std::string>{"A"}));

    // The pointer takes the focus away; Return then goes to the screen's main button.
    m.world.input().pointerPressed = true;
    m.world.step();
    EXPECT_EQ(m.focused(), "");
    m.press(Key::Enter);
    EXPECT_EQ(m.rec->calls, (std::vector<std::string>{"A", "B"}));

    // Return on Open swaps the screens; the same press is not taken by the sub screen, whose first button gets the
    // focus once the keyboard has moved it.
    m.press(Key::Up);
    EXPECT_EQ(m.focused(), "Open");
    m.press(Key::Enter);
    m.world.step();
    EXPECT_EQ(m.rec->calls, (std::vector<std::string>{"A", "B", "Open"}));
    EXPECT_EQ(m.focused(), "Sub A");

    // Escape presses the shown back button, once per press.
    m.press(Key::Escape);
    m.world.step();
    EXPECT_EQ(m.rec->calls, (std::vector<std::string>{"A", "B", "Open", "Close"}));
    EXPECT_EQ(m.focused(), "A");
    m.press(Key::Escape);
    EXPECT_EQ(m.rec->calls.size(), 4u) << "no back button is shown on the menu";
    EXPECT_TRUE(m.world.errors().empty());
}
