// UiLayer: lays out the scene's canvases and draws them with Dear ImGui draw lists (images, text, buttons, the
// joystick). Layout and hit tests need no GL and run headless; drawing needs an ImGui frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/scene.h"
#include "host/ui/ui_rect.h"

struct ImDrawList;
struct ImFont;

namespace host {
class UiButton;
}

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
/// Whether this frame's Return goes to `button`: true once per frame, for the returnButton only, so a screen
/// that Return opens does not take the same press.
bool takeReturnPress(Scene& scene, const UiButton& button);

/// Fonts by pixel size: asks for sizes while drawing, and rebuilds its atlas between frames when new sizes were
/// asked for, so every text is rasterised at the size it is shown at.
class FontCache {
public:
    /// Finds the font file; throws std::runtime_error naming the file and package when it is missing.
    FontCache();
    /// The closest loaded font for a pixel size, noting the size for the next rebuild.
    ImFont* font(float pixelSize);
    /// Adds the sizes asked for since the last rebuild; true when the atlas changed (the GL texture must be
    /// rebuilt). Call between frames only.
    bool rebuildIfNeeded();
    /// Where the font file was found.
    static std::string fontPath();

private:
    std::vector<std::pair<int, ImFont*>> fonts_;
    std::vector<int> wanted_;
    std::string path_;
};

/// Draws every active canvas of the scene, in sort order, into the draw list.
void drawUi(Scene& scene, ImDrawList& drawList, FontCache& fonts, Vec2 windowSize);

class VirtualJoystick;
/// Draws the on-screen stick as a base ring and a knob while it is held.
void drawJoystick(ImDrawList& drawList, const VirtualJoystick& stick);

}  // namespace host::ui
