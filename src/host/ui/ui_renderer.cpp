// UiRenderer: one ImGui frame per window frame: canvases, the stick, the pause overlay; see ui_renderer.h.
#include "host/ui/ui_renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/ui/ui_layer.h"

namespace host::ui {

struct UiRenderer::Impl {
    ImGuiContext* context = nullptr;
    bool backend = false;
    std::unique_ptr<FontCache> fonts;
    int atlasVersion = 0;  // counts the atlas's rebuilds: its texture may keep its name with new glyphs in it
    FrameKey key;          // the one-call draw's, which nobody compares
};

UiRenderer::UiRenderer(bool gles, std::unique_ptr<FontCache> fonts) : impl_(std::make_unique<Impl>()) {
    IMGUI_CHECKVERSION();
    impl_->fonts = fonts ? std::move(fonts) : std::make_unique<FontCache>();
    impl_->context = ImGui::CreateContext(&impl_->fonts->atlas());
    ImGui::GetIO().IniFilename = nullptr;  // the game keeps no ImGui window layout
    if (!ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core")) {
        ImGui::DestroyContext(impl_->context);
        throw std::runtime_error("cannot set up the UI renderer");
    }
    impl_->backend = true;
}

UiRenderer::~UiRenderer() {
    if (impl_->backend) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(impl_->context);  // before its atlas, the font cache's
}

namespace {

void drawPauseOverlay(ImDrawList& dl, FontCache& fonts, Vec2 size) {
    float s = std::min(size.x / 1080.f, size.y / 1920.f);
    dl.AddRectFilled({0, 0}, {size.x, size.y}, IM_COL32(0, 0, 0, 150));
    auto centred = [&](const char* text, float px, float y) {
        ImFont* f = fonts.font(px);
        if (!f) return;
        ImVec2 sz = f->CalcTextSizeA(px, 1e9f, 0, text);
        dl.AddText(f, px, {std::round((size.x - sz.x) / 2), std::round(y)}, IM_COL32(255, 255, 255, 255), text);
    };
    centred("Paused", 140 * s, size.y * 0.4f);
    centred("Tap, Return or Escape to continue", 56 * s, size.y * 0.4f + 200 * s);
}

void drawErrorOverlay(ImDrawList& dl, FontCache& fonts, Vec2 size, const std::vector<std::string>& errors) {
    // A readable list over the still running level: a dark panel, a title, each line wrapped to the width.
    const float s = std::min(size.x / 1080.f, size.y / 1920.f);
    const float margin = 40 * s, titlePx = 54 * s, linePx = 34 * s, gap = 14 * s;
    ImFont* title = fonts.font(titlePx);
    ImFont* body = fonts.font(linePx);
    if (!title || !body) return;
    const float wrap = size.x - 2 * margin;
    const std::string heading =
        "Reload failed: " + std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors");
    const char* hint = "F5 reloads again; Escape or a tap closes this";
    // Lay the text out first, so the panel behind it ends where it does; the level stays in sight below.
    float height = margin + titlePx + gap + linePx + 2 * gap;
    std::vector<float> lineHeights;
    for (const std::string& line : errors) {
        const char* text = line.c_str();
        lineHeights.push_back(body->CalcTextSizeA(linePx, 1e9f, wrap, text, text + line.size()).y);
        height += lineHeights.back() + gap;
    }
    height = std::min(height + margin - gap, size.y);
    dl.AddRectFilled({0, 0}, {size.x, size.y}, IM_COL32(0, 0, 0, 90));
    dl.AddRectFilled({0, 0}, {size.x, height}, IM_COL32(12, 12, 18, 230));
    float y = margin;
    dl.AddText(title, titlePx, {margin, y}, IM_COL32(255, 110, 100, 255), heading.c_str());
    y += titlePx + gap;
    dl.AddText(body, linePx, {margin, y}, IM_COL32(200, 200, 210, 255), hint);
    y += linePx + 2 * gap;
    for (std::size_t i = 0; i < errors.size() && y < size.y - margin; ++i) {
        const std::string& line = errors[i];
        dl.AddText(body, linePx, {margin, y}, IM_COL32(255, 255, 255, 255), line.c_str(), line.c_str() + line.size(),
                   wrap);
        y += lineHeights[i] + gap;
    }
}

}  // namespace

void UiRenderer::prepare(Scene& scene, Vec2 size, float unscaledDelta, std::array<const VirtualJoystick*, 2> sticks,
                         bool paused, const std::vector<std::string>& errors, FrameKey& key) {
    // New font sizes asked for last frame are rasterised between frames, then uploaded again.
    if (impl_->fonts->rebuildIfNeeded()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        ++impl_->atlasVersion;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(size.x, size.y);
    io.DeltaTime = std::max(unscaledDelta, 1e-4f);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    drawUi(scene, dl, *impl_->fonts, size);
    for (const VirtualJoystick* stick : sticks)
        if (stick) drawJoystick(dl, *stick);
    // A scene with a pause screen of its own shows that instead.
    if (paused && !hasPauseScreen(scene)) drawPauseOverlay(dl, *impl_->fonts, size);
    if (!errors.empty()) drawErrorOverlay(dl, *impl_->fonts, size, errors);
    ImGui::Render();

    // What the backend draws from: the atlas, the display and every command with its vertices and indices.
    const ImDrawData& d = *ImGui::GetDrawData();
    key.add(impl_->atlasVersion).add(d.DisplayPos.x).add(d.DisplayPos.y).add(d.DisplaySize.x).add(d.DisplaySize.y);
    key.add(d.FramebufferScale.x).add(d.FramebufferScale.y).add(d.CmdListsCount);
    for (int i = 0; i < d.CmdListsCount; ++i) {
        const ImDrawList& list = *d.CmdLists[i];
        key.addRange(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
        key.addRange(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
        key.add(list.CmdBuffer.Size);
        for (const ImDrawCmd& c : list.CmdBuffer) {
            key.add(c.ClipRect.x).add(c.ClipRect.y).add(c.ClipRect.z).add(c.ClipRect.w).add(c.TextureId);
            key.add(c.VtxOffset).add(c.IdxOffset).add(c.ElemCount).add(c.UserCallback != nullptr);
        }
    }
}

void UiRenderer::draw() { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); }

void UiRenderer::draw(Scene& scene, Vec2 size, float unscaledDelta, std::array<const VirtualJoystick*, 2> sticks,
                      bool paused, const std::vector<std::string>& errors) {
    impl_->key.clear();
    prepare(scene, size, unscaledDelta, sticks, paused, errors, impl_->key);
    draw();
}

}  // namespace host::ui
