// UiLayer: layout of UI rects, button hit tests, the font cache and drawing with ImGui draw lists.
//
// Index: viewport | layout | main, back and focused buttons | pause screen | fonts | drawing
#include "host/ui/ui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/draw_list.h"
#include "host/ui/canvas.h"
#include "host/ui/joystick.h"
#include "host/ui/ui_button.h"
#include "host/ui/ui_image.h"
#include "host/ui/ui_pause_screen.h"
#include "host/ui/ui_text.h"
#include "host/ui/ui_world_anchor.h"

namespace host::ui {

// ---- viewport

namespace {
// Lays out UI entities as rects in window pixels, finds the buttons that the pointer, Return,
// Escape and the focus keys reach, and draws the canvases through ImGui. Layout, hit tests and
// drawing all go through rectWithin, so a button is hit where it is drawn. This struct keeps the
// scene's state between calls: the window size, the focus, the frames in which a key press was
// taken, and pending pause or resume requests. FontCache queues sizes it lacks while drawing goes
// on with the nearest one, and rebuildIfNeeded bakes them later.
struct ViewportSystem : SceneSystem {
    explicit ViewportSystem(Scene&) {}
    UiViewport viewport;
    long returnTakenInFrame = -1;  // the frame whose Return press a button has taken
    long escapeTakenInFrame = -1;  // the same for Escape
    // Every interactable button calls updateFocus in its frame; this lets the first call do the
    // work and the others return.
    long focusUpdatedInFrame = -1;
    Ref<UiButton> focused;
    bool keyboardFocus = false;  // the keyboard has moved the focus since the pointer last went down
    bool resumeRequested = false;
    bool pauseRequested = false;
};
}  // namespace

// The reference leads to the stored state, so a size written through it is the one that the focus,
// Return and Escape lookups lay out with.
UiViewport& viewport(Scene& scene) { return scene.system<ViewportSystem>().viewport; }

// ---- layout

namespace {

/// The component as T when it is one: the UI's classes are final, so the exact type is the whole test (the scene
/// walks below pass over every component of a level, nearly all of other classes, where a dynamic_cast fails slowly).
template <class T>
T* exactly(Component* c) {
    // A subclass of T would fail the exact type test below, so T must not have any.
    static_assert(std::is_final_v<T>);
    const Component& component = *c;
    return typeid(component) == typeid(T) ? static_cast<T*>(c) : nullptr;
}

// The search starts at e itself, so an entity with a Canvas belongs to its own.
const Canvas* canvasOf(const Entity& e) {
    for (const Entity* p = &e; p; p = p->parentPtr())
        if (const Canvas* c = p->find<Canvas>()) return c;
    return nullptr;
}

// Works from the top down by recursion: the parent's rect is found first, then e is placed in it.
// An empty result means that e is not shown, and it passes down to the entities below.
std::optional<ScreenRect> rectWithin(const Entity& e, const Canvas& canvas, Vec2 size, float s) {
    // The parent rect: the canvas fills the window; below it each UiRect nests in the one above.
    ScreenRect parent{0, 0, size.x, size.y};
    // The recursion ends here: an entity with a Canvas takes the whole window, even if it sits
    // below another canvas.
    if (e.find<Canvas>()) return parent;
    if (const Entity* p = e.parentPtr()) {
        auto pr = rectWithin(*p, canvas, size, s);
        if (!pr) return std::nullopt;
        parent = *pr;
    }
    const UiRect* r = e.find<UiRect>();
    // An entity without a UiRect passes its parent's rect on, so plain grouping entities do not
    // disturb the nesting.
    if (!r) return parent;
    ScreenRect out;
    out.width = r->width > 0 ? r->width * s : parent.width;
    out.height = r->height > 0 ? r->height * s : parent.height;
    // With a parent at x 100 and 400 wide, anchorX 0.5 gives 300. At scale 0.5, x = 20 moves the
    // pivot to 310, and a width of 300 with pivotX 0.5 puts the left edge at 310 - 75 = 235.
    Vec2 anchor{parent.x + r->anchorX * parent.width, parent.y + r->anchorY * parent.height};
    if (const UiWorldAnchor* w = e.find<UiWorldAnchor>(); w && e.scene()) {
        // Without a target the anchor follows the entity's own position.
        const Entity* t = w->target ? w->target.get() : &e;
        Camera* cam = render::findCamera(*e.scene());
        std::optional<Vec2> p = cam ? cam->worldToScreen(t->position() + w->offset, size) : std::nullopt;
        // There is no point when no camera is found or it cannot project the position. The entity
        // then either has no rect or keeps the anchor taken from its parent.
        if (!p) {
            if (w->hideBehindCamera) return std::nullopt;
        } else {
            // Only the anchor moves; a size of 0 was already taken from the parent's rect.
            anchor = *p;
        }
    }
    Vec2 pivot = anchor + Vec2{r->x, r->y} * s;
    out.x = pivot.x - r->pivotX * out.width;
    out.y = pivot.y - r->pivotY * out.height;
    return out;
}

}  // namespace

float canvasScale(const Entity& e, Vec2 size) {
    const Canvas* c = canvasOf(e);
    return c ? c->scaleFor(size.x, size.y) : 1.f;
}

// Does not look at whether the entity is active; callers that care check it themselves.
std::optional<ScreenRect> layoutRect(const Entity& e, Vec2 size) {
    const Canvas* c = canvasOf(e);
    if (!c) return std::nullopt;
    return rectWithin(e, *c, size, c->scaleFor(size.x, size.y));
}

// Answers only whether some button lies under the point, not which one is on top.
bool buttonAt(Scene& scene, Vec2 point, Vec2 size) {
    for (Component* c : scene.components()) {
        auto* b = exactly<UiButton>(c);
        if (!b || !b->interactable || !b->entity().activeInHierarchy()) continue;
        if (auto r = layoutRect(b->entity(), size); r && r->contains(point)) return true;
    }
    return false;
}

// Clicks by name without consulting the layout. The first match decides: its click() result is
// returned, so false can also mean that the button has no receiver.
bool pressButton(Scene& scene, std::string_view name) {
    for (Component* c : scene.components()) {
        auto* b = exactly<UiButton>(c);
        if (!b || !b->interactable || b->entity().name() != name) continue;
        if (b->entity().destroyed() || !b->entity().activeInHierarchy()) continue;
        return b->click();
    }
    return false;
}

namespace {
/// Active canvases in draw order, top-level ones only (a nested canvas is drawn with its parent).
std::vector<const Canvas*> canvasesInDrawOrder(Scene& scene) {
    std::vector<const Canvas*> canvases;
    for (Component* c : scene.components())
        if (auto* cv = exactly<Canvas>(c); cv && cv->entity().activeInHierarchy()) {
            // The search begins at the parent, as the canvas would otherwise find itself.
            const Entity* parent = cv->entity().parentPtr();
            if (!parent || !canvasOf(*parent)) canvases.push_back(cv);
        }
    // The stable sort keeps canvases of equal sortOrder in component order, so ties do not change
    // places. The last one in the list is the topmost.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

// Walks in the order drawEntity draws and overwrites found at each match, so the last match, the
// topmost button, remains. An inactive entity ends the walk for its whole subtree.
void findMarkedButton(const Entity& e, Vec2 size, bool UiButton::*mark, UiButton*& found) {
    if (!e.activeInHierarchy() || e.destroyed()) return;
    if (UiButton* b = e.find<UiButton>(); b && b->*mark && b->interactable && layoutRect(e, size)) found = b;
    for (const auto& child : e.children()) findMarkedButton(*child, size, mark, found);
}

// The same walk, but it keeps every match, so the focus moves through the buttons in draw order.
void findFocusable(const Entity& e, Vec2 size, std::vector<UiButton*>& out) {
    if (!e.activeInHierarchy() || e.destroyed()) return;
    if (UiButton* b = e.find<UiButton>(); b && b->interactable && b->keyboardFocus && layoutRect(e, size))
        out.push_back(b);
    for (const auto& child : e.children()) findFocusable(*child, size, out);
}

UiButton* markedButton(Scene& scene, Vec2 size, bool UiButton::*mark) {
    UiButton* found = nullptr;
    for (const Canvas* c : canvasesInDrawOrder(scene)) findMarkedButton(c->entity(), size, mark, found);
    return found;
}

// A focused button can still exist while its screen is hidden or it is no longer interactable, so
// it is looked up in the current list.
bool focusable(Scene& scene, const UiButton* b) {
    if (!b) return false;
    const std::vector<UiButton*> all = focusableButtons(scene, viewport(scene).size);
    return std::find(all.begin(), all.end(), b) != all.end();
}

// Clearing the focus passes null and leaves no event.
void traceFocus(Scene& scene, const UiButton* b) {
    if (Trace& t = scene.world().trace(); t.enabled() && b) t.event<events::focus>().field("name", b->entity().name());
}
}  // namespace

// ---- main, back and focused buttons

UiButton* returnButton(Scene& scene, Vec2 size) { return markedButton(scene, size, &UiButton::pressOnReturn); }

UiButton* escapeButton(Scene& scene, Vec2 size) { return markedButton(scene, size, &UiButton::pressOnEscape); }

bool takeReturnPress(Scene& scene, const UiButton& button) {
    ViewportSystem& state = scene.system<ViewportSystem>();
    const long frame = button.world().time().frameCount;
    // One press serves one button: if its click brings up another main button, that one cannot
    // take the same press in this frame.
    if (state.returnTakenInFrame == frame) return false;
    UiButton* focus = focusedButton(scene);
    // The focused button goes before the main one, but only while it can still be reached.
    UiButton* target = focus && focusable(scene, focus) ? focus : returnButton(scene, state.viewport.size);
    if (target != &button) return false;
    state.returnTakenInFrame = frame;
    return true;
}

// Unlike Return, Escape ignores the focus and goes only to the topmost back button.
bool takeEscapePress(Scene& scene, const UiButton& button) {
    ViewportSystem& state = scene.system<ViewportSystem>();
    const long frame = button.world().time().frameCount;
    if (state.escapeTakenInFrame == frame || escapeButton(scene, state.viewport.size) != &button) return false;
    state.escapeTakenInFrame = frame;
    return true;
}

std::vector<UiButton*> focusableButtons(Scene& scene, Vec2 size) {
    std::vector<UiButton*> out;
    for (const Canvas* c : canvasesInDrawOrder(scene)) findFocusable(c->entity(), size, out);
    return out;
}

UiButton* focusedButton(Scene& scene) { return scene.system<ViewportSystem>().focused.get(); }

void setFocus(Scene& scene, UiButton* button) {
    ViewportSystem& state = scene.system<ViewportSystem>();
    // Returning early keeps the trace to real changes of focus.
    if (state.focused.get() == button) return;
    state.focused = button ? Ref<UiButton>(*button) : Ref<UiButton>();
    traceFocus(scene, button);
}

void updateFocus(Scene& scene) {
    ViewportSystem& state = scene.system<ViewportSystem>();
    const InputState& in = scene.world().input();
    const long frame = scene.world().time().frameCount;
    if (state.focusUpdatedInFrame == frame) return;
    // Set before the early returns below, so that they too count as this frame's update.
    state.focusUpdatedInFrame = frame;
    // The pointer takes over: the focus goes, and with it the rule that a vanished focus passes to
    // the first button.
    if (in.pointerPressed) {
        state.keyboardFocus = false;
        setFocus(scene, nullptr);
        return;
    }
    // If keys for both directions are pressed in one frame, forward wins.
    const int step = in.keyPressed(Key::Tab) || in.keyPressed(Key::Down) || in.keyPressed(Key::Right) ? 1
                     : in.keyPressed(Key::Up) || in.keyPressed(Key::Left)                             ? -1
                                                                                                      : 0;
    // Nothing focused, no keyboard player and no key to move: nothing can change (the usual frame in play,
    // where listing the buttons would scan every component).
    if (step == 0 && !state.keyboardFocus && !state.focused) return;
    const std::vector<UiButton*> all = focusableButtons(scene, state.viewport.size);
    UiButton* current = state.focused.get();
    auto at = std::find(all.begin(), all.end(), current);
    // Also reached when nothing is focused, as null is never in the list.
    if (at == all.end()) {
        // The focused button went with its screen: the keyboard's player goes on from the first one shown.
        current = nullptr;
        // When a key asks for a step, the focus is only cleared here and the code below picks the
        // new button.
        setFocus(scene, state.keyboardFocus && !all.empty() && step == 0 ? all.front() : nullptr);
        if (step == 0) return;
    }
    if (step == 0 || all.empty()) return;
    state.keyboardFocus = true;
    const auto n = static_cast<long>(all.size());
    // With no current button, a forward step starts at the first and a backward step at the last.
    long index = current ? static_cast<long>(at - all.begin()) + step : (step > 0 ? 0 : n - 1);
    // Adding n before the second remainder wraps negative values: with three buttons, -1 becomes 2
    // and 3 becomes 0.
    setFocus(scene, all[static_cast<std::size_t>((index % n + n) % n)]);
}

// ---- pause screen

namespace {
// A hidden pause screen counts too, since showPauseScreen has to find it in order to show it.
UiPauseScreen* pauseScreenOf(Scene& scene) {
    for (Component* c : scene.components())
        if (auto* p = exactly<UiPauseScreen>(c); p && !p->entity().destroyed()) return p;
    return nullptr;
}
}  // namespace

bool hasPauseScreen(Scene& scene) { return pauseScreenOf(scene) != nullptr; }

void showPauseScreen(Scene& scene, bool shown) {
    if (UiPauseScreen* p = pauseScreenOf(scene)) p->entity().setActive(shown);
    // Hiding drops a resume request nobody has taken, or it would end the next pause at once.
    if (!shown) scene.system<ViewportSystem>().resumeRequested = false;
}

bool pauseScreenShown(Scene& scene) {
    UiPauseScreen* p = pauseScreenOf(scene);
    return p && p->entity().activeInHierarchy();
}

// Requests are flags, not a queue: several before the next take count as one.
void requestResume(Scene& scene) { scene.system<ViewportSystem>().resumeRequested = true; }

void requestPause(Scene& scene) { scene.system<ViewportSystem>().pauseRequested = true; }

// Reads and clears in one step, so each request is reported once.
bool takePauseRequest(Scene& scene) { return std::exchange(scene.system<ViewportSystem>().pauseRequested, false); }

bool takeResumeRequest(Scene& scene) {
    ViewportSystem& state = scene.system<ViewportSystem>();
    return std::exchange(state.resumeRequested, false);
}

// ---- fonts

namespace {

/// True when `path` opens and starts as a TrueType, OpenType or TrueType collection file does.
bool looksLikeFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char tag[4] = {};
    // Fails for a file that did not open as well as for one shorter than four bytes.
    if (!in.read(tag, sizeof tag)) return false;
    // The length is given because a tag may contain zero bytes, where a plain C string would end.
    const std::string t(tag, sizeof tag);
    return t == std::string("\0\1\0\0", 4) || t == "true" || t == "OTTO" || t == "ttcf";
}

}  // namespace

// The environment override wins and is returned unchecked; after it the data folders are tried in
// their order. An empty result means that no font was found.
std::string FontCache::fontPath() {
    const char* file = "fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (const char* over = std::getenv("WALLCLASH_FONT"); over && *over) return over;
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // A variable that is set but empty counts as unset.
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        // With an error code, a folder that cannot be read is passed over instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

FontCache::FontCache() : atlas_(std::make_unique<ImFontAtlas>()), path_(fontPath()) {
    if (path_.empty())
        throw std::runtime_error(
            "font DejaVuSans-Bold.ttf not found under the data folders (XDG_DATA_DIRS, fonts/truetype/dejavu/); "
            "install the package fonts-dejavu-core or set WALLCLASH_FONT to a TTF file");
    // ImGui asserts (and aborts) on a file it cannot open or parse, so a bad WALLCLASH_FONT is caught here.
    if (!looksLikeFont(path_)) throw std::runtime_error("cannot read the font " + path_ + ": not a TrueType font file");
    // One size is baked at the start, so font() has something to fall back on from its first call.
    wanted_ = {32};
    rebuildIfNeeded();
}

// Defined here because deleting the atlas needs the complete type from imgui.h.
FontCache::~FontCache() = default;

// Returns the exact size if it is baked, otherwise the nearest one, and queues the missing size
// for rebuildIfNeeded. The pointer is valid only until the next rebuild.
ImFont* FontCache::font(float pixelSize) {
    // Whole pixel sizes limit how many fonts are baked: 47.6 and 48.3 share 48.
    int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 6, 400);
    ImFont* best = nullptr;
    int bestDiff = 1 << 30;
    for (auto& [size, f] : fonts_) {
        if (size == px) return f;
        if (std::abs(size - px) < bestDiff) bestDiff = std::abs(size - px), best = f;
    }
    if (std::find(wanted_.begin(), wanted_.end(), px) == wanted_.end()) wanted_.push_back(px);
    return best;
}

// Returns true when the atlas was baked anew. Every ImFont pointer handed out before is then dead,
// so do not call this while text drawn with the old fonts is still waiting to be rendered.
bool FontCache::rebuildIfNeeded() {
    if (wanted_.empty()) return false;
    std::vector<int> sizes;
    // A window being resized asks for many sizes; keep the atlas from growing without bound.
    if (fonts_.size() + wanted_.size() <= 16)
        for (auto& [size, f] : fonts_) sizes.push_back(size);
    // With ten sizes baked and seven wanted, the sum of 17 is over the limit, so only the seven
    // are baked; a dropped size is queued again when it is next asked for.
    for (int w : wanted_) sizes.push_back(w);
    std::sort(sizes.begin(), sizes.end());
    // unique removes only neighbours, hence the sort before it.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    wanted_.clear();
    ImFontAtlas* atlas = atlas_.get();
    // Clear frees the fonts, so fonts_ is emptied with it and holds no dead pointers.
    atlas->Clear();
    fonts_.clear();
    // Latin-1, and the few symbols the screens use: the stars (U+2605, U+2606) and the check mark (U+2713).
    static const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2605, 0x2606, 0x2713, 0x2713, 0};
    for (int s : sizes) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.PixelSnapH = true;
        // ImGui keeps the pointer to the glyph ranges until the atlas is built, so kGlyphs must
        // live that long; it is static.
        ImFont* f = atlas->AddFontFromFileTTF(path_.c_str(), static_cast<float>(s), &cfg, kGlyphs);
        if (!f) throw std::runtime_error("cannot read the font " + path_);
        fonts_.emplace_back(s, f);
    }
    atlas->Build();
    return true;
}

// ---- drawing

namespace {

constexpr float kPi = 3.14159265358979f;

ImU32 toImColor(Color c) {
    // Clamping first keeps a value above 1 from spilling into the neighbouring channel of the
    // packed colour; 0.5 becomes 128.
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

void drawImage(ImDrawList& dl, const UiImage& img, ScreenRect r, float s) {
    float fill = img.fillAmount();
    if (fill <= 0 || img.color.a <= 0) return;
    ImU32 col = toImColor(img.color);
    ImVec2 a{r.x, r.y}, b{r.x + r.width, r.y + r.height};
    switch (img.fillMethod) {
        // A bar from x 100 that is 200 wide and filled to 0.25 covers 100 to 150, or 250 to 300
        // when it fills from the end.
        case FillMethod::Horizontal:
            if (img.fillFromEnd)
                a.x = b.x - r.width * fill;
            else
                b.x = a.x + r.width * fill;
            break;
        case FillMethod::Vertical:  // fills upwards from the bottom, or downwards from the top
            if (img.fillFromEnd)
                b.y = a.y + r.height * fill;
            else
                a.y = b.y - r.height * fill;
            break;
        case FillMethod::Radial: {
            ImVec2 c{r.x + r.width / 2, r.y + r.height / 2};
            // The start is the top of the circle, and as y grows downwards, growing angles run
            // clockwise. A fill of 0.25 sweeps from the top to the right.
            float rad = std::min(r.width, r.height) / 2, start = -kPi / 2, sweep = 2 * kPi * fill;
            // The centre is the first point, so the arc closes into a slice.
            dl.PathLineTo(c);
            if (img.fillFromEnd)
                dl.PathArcTo(c, rad, start - sweep, start, 48);
            else
                dl.PathArcTo(c, rad, start, start + sweep, 48);
            dl.PathFillConvex(col);
            return;
        }
    }
    dl.AddRectFilled(a, b, col, img.rounding * s);
}

/// The text's lines as drawn: its own line breaks, and a line wider than `width` broken between words.
std::vector<std::string> wrapLines(ImFont& font, float px, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    auto wide = [&](const std::string& s) { return font.CalcTextSizeA(px, FLT_MAX, 0, s.c_str()).x > width; };
    for (std::string line; std::getline(in, line);) {
        std::string current;
        std::stringstream words(line);
        // Reading by words drops leading blanks and turns runs of them into one space.
        for (std::string word; words >> word;) {
            std::string longer = current.empty() ? word : current + " " + word;
            // A word is never split: one wider than the limit gets a line of its own and sticks
            // out.
            if (!current.empty() && wide(longer)) {
                lines.push_back(current);
                current = word;
            } else {
                current = std::move(longer);
            }
        }
        // Runs for an empty line too, so blank lines in the text keep their height.
        lines.push_back(current);
    }
    return lines;
}

constexpr float kLineHeight = 1.15f;  // line pitch in font sizes

void drawText(ImDrawList& dl, FontCache& fonts, const UiText& t, ScreenRect r, float s) {
    const std::string& text = t.shown(t.input());
    if (text.empty()) return;
    float px = t.fontSize * s;
    // This may be the nearest baked size; measuring and drawing both pass px, so the text still
    // has the right size on screen.
    ImFont* font = fonts.font(px);
    if (!font) return;
    const std::vector<std::string> lines = wrapLines(*font, px, text, r.width);
    // Centres the block: two lines at px 20 are 46 high, so in a rect 100 high they start 27 below
    // its top. Text taller than the rect sticks out equally at both ends.
    float lineH = px * kLineHeight, y = r.y + (r.height - lineH * static_cast<float>(lines.size())) / 2;
    float outline = t.outline * s;
    for (const std::string& line : lines) {
        ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, line.c_str());
        float x = r.x;
        if (t.align == TextAlign::Center)
            x += (r.width - size.x) / 2;
        else if (t.align == TextAlign::Right)
            x += r.width - size.x;
        // Whole pixel positions keep the glyphs sharp.
        ImVec2 pos{std::round(x), std::round(y + (lineH - px) / 2)};
        if (outline > 0) {
            ImU32 oc = toImColor(t.outlineColor);
            // The outline is eight copies of the line, 45 degrees apart, drawn before the text so
            // that it covers their middle.
            for (int i = 0; i < 8; ++i) {
                float a = kPi / 4 * i;
                dl.AddText(font, px, {pos.x + std::cos(a) * outline, pos.y + std::sin(a) * outline}, oc, line.c_str());
            }
        }
        dl.AddText(font, px, pos, toImColor(t.color), line.c_str());
        y += lineH;
    }
}

void drawButtonState(ImDrawList& dl, const UiButton& b, ScreenRect r, float s, const UiImage* face) {
    const float rounding = face ? face->rounding * s : 0;
    const ImVec2 a{r.x, r.y}, z{r.x + r.width, r.y + r.height};
    const bool focused = b.focused();
    if (b.pressed())
        dl.AddRectFilled(a, z, toImColor(b.pressedTint), rounding);
    else if (b.hovered() || focused)
        dl.AddRectFilled(a, z, toImColor(b.hoverTint), rounding);
    if (focused) {
        // The ring keeps at least 2 pixels on small windows. Its stroke is centred on a path one
        // ring width outside the face, which leaves about half a ring width clear between them.
        const float ring = std::max(2.f, 7 * s), gap = ring;
        dl.AddRect({a.x - gap, a.y - gap}, {z.x + gap, z.y + gap}, toImColor(b.focusColor), rounding + gap, 0, ring);
    }
}

void drawEntity(ImDrawList& dl, FontCache& fonts, const Entity& e, const Canvas& canvas, Vec2 size, float s) {
    if (!e.activeInHierarchy() || e.destroyed()) return;
    if (auto r = rectWithin(e, canvas, size, s)) {
        if (const UiImage* img = e.find<UiImage>()) drawImage(dl, *img, *r, s);
        // Between image and text, so the tint covers the face but not the label.
        if (const UiButton* b = e.find<UiButton>()) drawButtonState(dl, *b, *r, s, e.find<UiImage>());
        if (const UiText* t = e.find<UiText>()) drawText(dl, fonts, *t, *r, s);
    }
    // Children come after their parent and therefore lie on top of it.
    for (const auto& child : e.children()) drawEntity(dl, fonts, *child, canvas, size, s);
}

}  // namespace

// Makes a context of its own around the cache's atlas, so text can be measured without a window.
// The caller's current context is put back, even if there was none.
TextMeasure::TextMeasure() : fonts_(std::make_unique<FontCache>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&fonts_->atlas());
    ImGui::SetCurrentContext(previous);
}

TextMeasure::~TextMeasure() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);  // before its atlas, the font cache's
    // If the destroyed context was the current one, null is set, as restoring it would leave a
    // dangling pointer.
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

TextMeasure::Block TextMeasure::measure(const UiText& t, float width, float scale) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    const float px = t.fontSize * scale;
    // Called only to queue the size; the result is not kept because the rebuild on the next line
    // may free it. The second call then finds the exact size.
    fonts_->font(px);
    fonts_->rebuildIfNeeded();
    Block block;
    if (ImFont* font = fonts_->font(px); font && !t.text.empty()) {
        for (const std::string& line : wrapLines(*font, px, t.text, width)) {
            block.width = std::max(block.width, font->CalcTextSizeA(px, FLT_MAX, 0, line.c_str()).x);
            ++block.lines;
        }
        // Uses the same line pitch as drawText: three lines at px 20 give 69. Empty text leaves
        // the block as it was constructed.
        block.height = static_cast<float>(block.lines) * px * kLineHeight;
    }
    ImGui::SetCurrentContext(previous);
    return block;
}

void drawUi(Scene& scene, ImDrawList& dl, FontCache& fonts, Vec2 size) {
    // A nested canvas is not in this list; drawEntity reaches it as a child of the outer one.
    for (const Canvas* c : canvasesInDrawOrder(scene))
        drawEntity(dl, fonts, c->entity(), *c, size, c->scaleFor(size.x, size.y));
}

void drawJoystick(ImDrawList& dl, const VirtualJoystick& stick) {
    if (!stick.active()) return;
    ImVec2 base{stick.base().x, stick.base().y}, knob{stick.knob().x, stick.knob().y};
    dl.AddCircleFilled(base, stick.radius, IM_COL32(255, 255, 255, 40), 48);
    dl.AddCircle(base, stick.radius, IM_COL32(255, 255, 255, 140), 48, 4);
    dl.AddCircleFilled(knob, stick.radius * 0.42f, IM_COL32(255, 255, 255, 170), 32);
    // A notch on the base's far side says which way is up for its player: the top of the screen for the lower
    // stick, the bottom for the upper one (a player across the table).
    const float way = stick.upsideDown ? 1.0f : -1.0f, r = stick.radius;
    // The notch lies outside the base circle: at radius 120 its tip is 146.4 pixels from the
    // centre and its flat side 127.2.
    dl.AddTriangleFilled({base.x, base.y + way * r * 1.22f}, {base.x - r * 0.14f, base.y + way * r * 1.06f},
                         {base.x + r * 0.14f, base.y + way * r * 1.06f}, IM_COL32(255, 255, 255, 150));
}

}  // namespace host::ui
