// UiLayer: lays out the scene's canvases and draws them with Dear ImGui draw lists (images, text, buttons, the
// joystick). Layout and hit tests need no GL and run headless; drawing needs an ImGui frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/scene.h"
#include "host/ui/ui_rect.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace host {
class UiButton;
class UiText;
}  // namespace host

namespace host::ui {

/// The window the UI is laid out for: the window sets it every frame; headless runs keep the reference size.
struct UiViewport {
    Vec2 size{540, 960};
};
/// The viewport the scene's UI uses now (a scene system, so it lives and dies with the scene).
UiViewport& viewport(Scene& scene);

/// Window-pixel rect of the element on entity e (its UiRect within its parents' and its canvas); empty when e
/// is under no Canvas or is hidden (a world anchor behind the camera).
std::optional<ScreenRect> layoutRect(const Entity& e, Vec2 windowSize);
/// Window pixels per reference pixel for the canvas that holds e (1 when none).
float canvasScale(const Entity& e, Vec2 windowSize);
/// True when an active, interactable UiButton covers the point (the joystick leaves such presses alone).
bool buttonAt(Scene& scene, Vec2 point, Vec2 windowSize);

/// Clicks the first active, interactable UiButton on an entity named `name` (input scripts, tests); false when
/// there is none or its click finds no receiver.
bool pressButton(Scene& scene, std::string_view name);
/// The button Return presses now: among the shown, interactable buttons marked pressOnReturn, the one drawn last
/// (highest canvas sort order, then last in the hierarchy); null when there is none. While there is one, a
/// screen is waiting for the player (start, win, lose), and the window does not pause over it.
UiButton* returnButton(Scene& scene, Vec2 windowSize);
/// Whether this frame's Return goes to `button`: true once per frame, for the focused button when one has the
/// keyboard focus, else for the returnButton, so a screen that Return opens does not take the same press.
bool takeReturnPress(Scene& scene, const UiButton& button);
/// The button Escape presses now: the shown, interactable pressOnEscape button drawn last; null when none.
UiButton* escapeButton(Scene& scene, Vec2 windowSize);
/// Whether this frame's Escape goes to `button` (the escapeButton), once per frame.
bool takeEscapePress(Scene& scene, const UiButton& button);

// Keyboard focus: Tab, Down and Right move it to the next shown, interactable button in draw order, Up and Left
// to the one before (both wrap); a press of the pointer takes it away. Once the keyboard has moved it, a focused
// button that goes (its screen closes) hands the focus to the first button then shown.

/// The shown, interactable buttons in draw order (canvas sort order, then hierarchy order).
std::vector<UiButton*> focusableButtons(Scene& scene, Vec2 windowSize);
/// The button with the keyboard focus; null when none has it.
UiButton* focusedButton(Scene& scene);
/// Gives the focus to `button` (null: to none).
void setFocus(Scene& scene, UiButton* button);
/// Applies this frame's navigation keys and pointer press to the focus; runs once per frame whoever calls it
/// (every shown button does, from its frame tick).
void updateFocus(Scene& scene);

// The pause screen: the scene's entity with a UiPauseScreen, shown while the game is paused (the window's pause
// in frame step 1). A scene without one gets the plain overlay the UI renderer draws.

/// Whether the scene has a pause screen.
bool hasPauseScreen(Scene& scene);
/// Shows or hides the scene's pause screen (no effect without one).
void showPauseScreen(Scene& scene, bool shown);
/// Whether the pause screen is shown now.
bool pauseScreenShown(Scene& scene);
/// Asks the pause to end (the pause screen's resume button); the window's input step takes the request.
void requestResume(Scene& scene);
/// The pending resume request, cleared as it is taken.
bool takeResumeRequest(Scene& scene);
/// Asks for the pause (an on-screen pause button); the window's input step takes it, as it takes a lost focus.
void requestPause(Scene& scene);
/// The pending pause request, cleared as it is taken.
bool takePauseRequest(Scene& scene);

/// Fonts by pixel size: asks for sizes while drawing, and rebuilds its atlas between frames when new sizes were
/// asked for, so every text is rasterised at the size it is shown at.
class FontCache {
public:
    /// Finds the font file and builds its atlas at the first size, needing no ImGui context (so it may be made
    /// on another thread); throws std::runtime_error naming the file and package when it is missing. The context
    /// that draws with it is made on its atlas (ImGui::CreateContext(&atlas())) and goes first.
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ImFontAtlas& atlas() { return *atlas_; }
    /// The closest loaded font for a pixel size, noting the size for the next rebuild.
    ImFont* font(float pixelSize);
    /// Adds the sizes asked for since the last rebuild; true when the atlas changed (the GL texture must be
    /// rebuilt). Call between frames only.
    bool rebuildIfNeeded();
    /// Where the font file was found.
    static std::string fontPath();

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<std::pair<int, ImFont*>> fonts_;
    std::vector<int> wanted_;
    std::string path_;
};

/// Measures texts the way drawUi lays them out (its line breaks, and lines broken between words to fit the
/// rect's width), without a window: it keeps a Dear ImGui context and fonts of its own. For layout checks.
class TextMeasure {
public:
    /// Throws like FontCache when the font is missing.
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    struct Block {
        int lines = 0;
        float width = 0, height = 0;  ///< the widest line and all lines, window pixels
    };
    /// The block `t` is drawn as in a rect `width` window pixels wide at `scale` window pixels per reference one.
    Block measure(const UiText& t, float width, float scale);

private:
    ImGuiContext* context_;
    std::unique_ptr<FontCache> fonts_;
};

/// Draws every active canvas of the scene, in sort order, into the draw list.
void drawUi(Scene& scene, ImDrawList& drawList, FontCache& fonts, Vec2 windowSize);

class VirtualJoystick;
/// Draws the on-screen stick as a base ring and a knob while it is held.
void drawJoystick(ImDrawList& drawList, const VirtualJoystick& stick);

}  // namespace host::ui
