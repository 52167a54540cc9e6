// Window: SDL2 window, GL context, input polling, drawing, pause and screenshots; see window.h.
//
// Index: setup | input | drawing | main loop | screenshots
#include "host/app/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/app/input_map.h"
#include "host/core/log.h"
#include "host/render/gl_renderer.h"
#include "host/ui/ui_layer.h"

#ifndef WALLCLASH_CONTENT_DIR
#define WALLCLASH_CONTENT_DIR ""
#endif

namespace host::app {

namespace {
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    SDL_GameController* pad = nullptr;
    ImGuiContext* imgui = nullptr;
    bool imguiGl = false;
    std::unique_ptr<render::GlRenderer> renderer;
    std::unique_ptr<ui::FontCache> fonts;
    std::int64_t touchFinger = -1;
    bool fullscreen = false;
    int width = 0, height = 0;  // drawable pixels

    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    /// Window coordinates to drawable pixels (they differ on high-density displays).
    Vec2 toPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {x * width / std::max(ww, 1), y * height / std::max(wh, 1)};
    }
};

// ---- setup

bool Window::displayAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
#ifdef __linux__
    // With neither an X nor a Wayland display, SDL falls back to drivers nobody can see: run headless instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) return false;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    bool ok = SDL_GetNumVideoDisplays() > 0 && name != "offscreen" && name != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

Window::Window(World& world, const Options& o) : impl_(std::make_unique<Impl>()), world_(world), options_(o) {
    Impl& w = *impl_;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    int width = o.windowWidth, height = o.windowHeight;
    if (!o.windowSizeGiven && world.settings().hasKey(kWidthKey) && world.settings().hasKey(kHeightKey)) {
        width = std::clamp(world.settings().getInt(kWidthKey), 64, 16384);
        height = std::clamp(world.settings().getInt(kHeightKey), 64, 16384);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w.window = SDL_CreateWindow("Wall Clash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w.window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    w.gl = SDL_GL_CreateContext(w.window);
    bool es = false;
    if (!w.gl) {  // phones and some drivers only offer OpenGL ES 3.0
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        w.gl = SDL_GL_CreateContext(w.window);
        es = true;
    }
    if (!w.gl) throw std::runtime_error(std::string("cannot create an OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w.window, w.gl);
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive vsync, else plain vsync
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);

    std::string root = o.contentDir.empty() ? WALLCLASH_CONTENT_DIR : o.contentDir;
    w.renderer = std::make_unique<render::GlRenderer>(root);
    IMGUI_CHECKVERSION();
    w.imgui = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // the game keeps no ImGui window layout
    w.fonts = std::make_unique<ui::FontCache>();
    if (!ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core"))
        throw std::runtime_error("cannot set up the UI renderer");
    w.imguiGl = true;
    for (int i = 0; i < SDL_NumJoysticks() && !w.pad; ++i)
        if (SDL_IsGameController(i)) w.pad = SDL_GameControllerOpen(i);
    world.setFrameDriver(this);
}

Window::~Window() {
    Impl& w = *impl_;
    world_.setFrameDriver(nullptr);
    if (resized_ && !w.fullscreen && w.window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w.window, &ww, &wh);
        world_.settings().setInt(kWidthKey, ww);
        world_.settings().setInt(kHeightKey, wh);
    }
    w.renderer.reset();
    if (w.imguiGl) ImGui_ImplOpenGL3_Shutdown();
    w.fonts.reset();
    if (w.imgui) ImGui::DestroyContext(w.imgui);
    if (w.pad) SDL_GameControllerClose(w.pad);
    if (w.gl) SDL_GL_DeleteContext(w.gl);
    if (w.window) SDL_DestroyWindow(w.window);
    SDL_Quit();
}

bool Window::recordInput(const std::string& path, std::string& error) {
    char header[160];
    std::snprintf(header, sizeof header, "wallclash input, recorded at %g frames per second with seed %llu",
                  static_cast<double>(options_.fps), static_cast<unsigned long long>(options_.seed));
    return recorder_.open(path, header, error);
}

int Window::lastDrawCalls() const { return impl_->renderer->lastFrame().drawCalls; }

// ---- input

void Window::pollInput(World& world) {
    // SDL's events become input events, which the feed applies exactly as it applies a script's.
    Impl& w = *impl_;
    const long frame = world.time().frameCount;
    frameInput_.clear();
    auto add = [&](InputKind kind) -> InputEvent& {
        InputEvent& e = frameInput_.emplace_back();
        e.frame = frame;
        e.kind = kind;
        return e;
    };
    auto pointerAt = [&](InputKind kind, Vec2 p) {
        // Only the last position of a frame counts, so runs of motion keep one event.
        if (kind == InputKind::PointerMove && !frameInput_.empty() && frameInput_.back().kind == kind)
            frameInput_.pop_back();
        add(kind).value = p;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: world.quitRequested = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !feed_.paused()) {
                    add(InputKind::Pause);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    resized_ = true;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) {
                    w.fullscreen = !w.fullscreen;
                    SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
                if (auto k = keyFor(e.key.keysym.sym)) add(InputKind::KeyDown).key = *k;
                break;
            case SDL_KEYUP:
                if (auto k = keyFor(e.key.keysym.sym)) add(InputKind::KeyUp).key = *k;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointerAt(InputKind::PointerDown, w.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointerAt(InputKind::PointerUp, w.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointerAt(InputKind::PointerMove, w.toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                if (w.touchFinger >= 0) break;  // the first finger drives the pointer
                w.touchFinger = e.tfinger.fingerId;
                pointerAt(InputKind::PointerDown, {e.tfinger.x * w.width, e.tfinger.y * w.height});
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == w.touchFinger)
                    pointerAt(InputKind::PointerMove, {e.tfinger.x * w.width, e.tfinger.y * w.height});
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId != w.touchFinger) break;
                w.touchFinger = -1;
                pointerAt(InputKind::PointerUp, {e.tfinger.x * w.width, e.tfinger.y * w.height});
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!w.pad) w.pad = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (w.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(w.pad);
                    w.pad = nullptr;
                }
                break;
            default: break;
        }
    }
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);
    if (w.size() != lastSize_) add(InputKind::WindowSize).value = lastSize_ = w.size();
    Vec2 pad{0, 0};
    if (w.pad) {
        pad.x = ui::gamepadAxis(SDL_GameControllerGetAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTX));
        pad.y = -ui::gamepadAxis(SDL_GameControllerGetAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTY));
    }
    if (pad != lastPad_) add(InputKind::Axes).value = lastPad_ = pad;
    if (player_) player_->take(frame, frameInput_);
    recorder_.write(frameInput_);
    feed_.apply(world, frameInput_);
}

// ---- drawing

void Window::render(World& world) {
    Impl& w = *impl_;
    w.renderer->render(world.scene(), w.width, w.height);

    if (w.fonts->rebuildIfNeeded()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w.width), static_cast<float>(w.height));
    io.DeltaTime = std::max(world.time().unscaledDelta, 1e-4f);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    ui::drawUi(world.scene(), dl, *w.fonts, w.size());
    ui::drawJoystick(dl, feed_.stick());
    if (feed_.paused()) {
        float s = std::min(w.width / 1080.f, w.height / 1920.f);
        dl.AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(0, 0, 0, 150));
        auto centred = [&](const char* text, float px, float y) {
            ImFont* f = w.fonts->font(px);
            if (!f) return;
            ImVec2 sz = f->CalcTextSizeA(px, 1e9f, 0, text);
            dl.AddText(f, px, {std::round((w.width - sz.x) / 2), std::round(y)}, IM_COL32(255, 255, 255, 255), text);
        };
        centred("Paused", 140 * s, w.height * 0.4f);
        centred(feed_.pausedByFocus() ? "Tap to continue" : "Tap or press Escape to continue", 56 * s, w.height * 0.4f + 200 * s);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    if (captureThisFrame_) {
        captured_ = writeFramebufferPng(options_.screenshot, w.width, w.height);
        captureThisFrame_ = false;
    }
    SDL_GL_SwapWindow(w.window);
}

// ---- main loop

int Window::run() {
    const bool shooting = !options_.screenshot.empty();
    const int frames = options_.frames.value_or(shooting ? 60 : 0);
    // Screenshots, recordings and replays run at the fixed headless delta, so the same seed and input give the
    // same game.
    const bool fixed = shooting || recorder_.enabled() || player_;
    const float fixedDelta = fixed ? 1.0f / options_.fps : 0.0f;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int ran = 0;
    while (!world_.quitRequested && (frames == 0 || ran < frames)) {
        Uint64 now = SDL_GetPerformanceCounter();
        float real = static_cast<float>((now - last) / freq);
        last = now;
        if (shooting && ran == frames - 1) captureThisFrame_ = true;
        world_.frame(fixedDelta > 0 ? fixedDelta : std::min(real, 0.25f));
        ++ran;
    }
    if (world_.loadFailed()) return 1;
    if (shooting && !captured_) {
        logError("screenshot: the game ended before frame " + std::to_string(frames) + "; nothing written");
        return 1;
    }
    return 0;
}

// ---- screenshots

bool writeFramebufferPng(const std::string& path, int width, int height) {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows go bottom-up; PNG rows top-down. Alpha is forced opaque so viewers show what the window showed.
    std::vector<unsigned char> flipped(px.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&px[static_cast<std::size_t>(height - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        logError("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace host::app
