// Window: SDL2 window, GL context, event polling, the frame's drawing, pacing and screenshots; see window.h.
//
// Index: setup | input | drawing | main loop | screenshots
#include "host/app/window.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/app/app.h"
#include "host/app/input_map.h"
#include "host/app/platform.h"
#include "host/app/run_hooks.h"
#include "host/app/window_setup.h"
#include "host/core/log.h"
#include "host/render/gl_renderer.h"
#include "host/ui/joystick.h"
#include "host/ui/ui_layer.h"
#include "host/ui/ui_renderer.h"

#ifndef WALLCLASH_CONTENT_DIR
#define WALLCLASH_CONTENT_DIR ""
#endif

namespace host::app {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    SDL_GameController* pad = nullptr;
    SDL_GameController* pad2 = nullptr;  // the second player's
    std::unique_ptr<render::GlRenderer> renderer;
    std::unique_ptr<ui::UiRenderer> ui;
    std::int64_t touchFinger = -1;
    std::int64_t touchFinger2 = -1;  // a second finger steers the other on-screen stick

    /// Opens a newly found controller as the first free pad.
    void openPad(int index) {
        SDL_GameController*& slot = !pad ? pad : pad2;
        if (!slot) slot = SDL_GameControllerOpen(index);
    }
    static bool isPad(SDL_GameController* p, SDL_JoystickID id) {
        return p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    }
    int windowedWidth = 0, windowedHeight = 0;  // the window's size before it went fullscreen
    bool vsyncClaimed = false;
    int width = 0, height = 0;  // drawable pixels

    /// Opens the window at `place`, fitted inside `area` with the frame the window manager gives it, with its
    /// minimum size and icon; null `window` when SDL cannot (SDL_GetError says why).
    void openWindow(const WindowRect& place, const WindowRect& area);
    /// The window's GL context: OpenGL 3.3 core, else ES 3.0 (`es`); null when neither can be had.
    SDL_GLContext createContext(bool& es);

    Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    /// Window coordinates to drawable pixels (they differ on high-density displays).
    Vec2 toPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {x * width / std::max(ww, 1), y * height / std::max(wh, 1)};
    }
};

// ---- setup

namespace {
/// SDL's hint (SDL_HINT_VIDEO_X11_FORCE_EGL), named here so that a build whose SDL lacks X11 needs no guard.
constexpr const char* kX11ForceEgl = "SDL_VIDEO_X11_FORCE_EGL";
}  // namespace

bool Window::displayAvailable(std::string* why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    auto no = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
#ifdef __linux__
    // With neither an X nor a Wayland display, SDL falls back to drivers nobody can see.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return no("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Only the display named is tried: no second driver's complaint, no fallback nobody sees.
    if (!set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    // GL through EGL on X11 (see the window's opening); SDL reads this when its video starts.
    if (!set(kX11ForceEgl)) SDL_SetHint(kX11ForceEgl, "1");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        if (!display || !*display) display = std::getenv("DISPLAY");
        return no("cannot open the display '" + std::string(display ? display : "") + "': " + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (SDL_GetNumVideoDisplays() <= 0 || name == "offscreen" || name == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return no("SDL's video driver '" + name + "' shows nothing on a screen");
    }
    // Starting SDL's video takes tens of milliseconds (the display connection, D-Bus): the window that follows
    // a yes keeps it, and the window's SDL_Quit ends it.
    return true;
}

Window::Window(World& world, const Options& o, const std::function<std::unique_ptr<ui::FontCache>()>& fonts)
    : impl_(std::make_unique<Impl>()), world_(world), options_(o) {
    Impl& w = *impl_;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    // A size given on the command line is kept where it fits; a remembered one may come from another display.
    // Either is fitted so that the title bar and the bottom edge stay on the screen.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 1024};
    const WindowRect area{usable.x, usable.y, usable.w, usable.h};
    int wantW = o.windowWidth, wantH = o.windowHeight;
    if (!o.windowSizeGiven && world.settings().hasKey(kWindowWidthKey) && world.settings().hasKey(kWindowHeightKey)) {
        wantW = world.settings().getInt(kWindowWidthKey);
        wantH = world.settings().getInt(kWindowHeightKey);
    }
    const WindowRect place = fitToDisplay(wantW, wantH, area, {}, !o.windowSizeGiven);
    // On X11 SDL opens GL through GLX by default, and probes it first with a window and a context of its own (about
    // 50 ms with Mesa); through EGL it does not. The display check asks for EGL before SDL's video starts (SDL
    // chooses then), unless the player's SDL_VIDEO_X11_FORCE_EGL says otherwise; where EGL gives no window or no
    // context, SDL's video starts again with GLX and the window opens through that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    bool egl = driver == "x11" && !std::getenv(kX11ForceEgl) && SDL_GetHintBoolean(kX11ForceEgl, SDL_FALSE);
    bool es = false;
    for (;;) {
        w.openWindow(place, area);
        if (w.window) w.gl = w.createContext(es);
        if (w.gl || !egl) break;
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
        egl = false;
        SDL_SetHint(kX11ForceEgl, "0");
        if (SDL_VideoInit(driver.c_str()) != 0) break;  // ends the video SDL started, then starts it again
    }
    if (!w.window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    if (!w.gl)
        throw std::runtime_error(std::string("cannot create an OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w.window, w.gl);
    w.vsyncClaimed = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;  // adaptive, else plain
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);
    followFullscreenSetting();  // the player's last choice

    std::string root = o.contentDir.empty() ? WALLCLASH_CONTENT_DIR : o.contentDir;
    w.renderer = std::make_unique<render::GlRenderer>(root);
    w.ui = std::make_unique<ui::UiRenderer>(es, fonts ? fonts() : nullptr);
    for (int i = 0; i < SDL_NumJoysticks() && !w.pad2; ++i)
        if (SDL_IsGameController(i)) w.openPad(i);
    feed_.allowReload(o.dev);
    touchScreen_ = platform::touchInput();
    world.setFrameDriver(this);
}

void Window::Impl::openWindow(const WindowRect& place, const WindowRect& area) {
    Impl& w = *this;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w.window = SDL_CreateWindow("Wall Clash", place.x, place.y, place.width, place.height, flags);
    if (!w.window) return;
    // Where the window manager says how big its frame really is, the window is fitted again inside it (a window
    // manager that places the frame, not the inside, at the position asked for pushes the bottom edge down).
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(w.window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
        frame.top + frame.bottom + frame.left + frame.right > 0) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(w.window, &x, &y);
        if (y - frame.top < area.y || y + place.height + frame.bottom > area.y + area.height ||
            x - frame.left < area.x || x + place.width + frame.right > area.x + area.width) {
            const WindowRect inside = fitToDisplay(place.width, place.height, area, frame, false);
            SDL_SetWindowSize(w.window, inside.width, inside.height);
            SDL_SetWindowPosition(w.window, inside.x, inside.y);
        }
    }
    // In the browser the page's CSS sizes the canvas: a minimum would stretch the drawing past it.
    if (!platform::inBrowser())
        SDL_SetWindowMinimumSize(w.window, std::min(kMinWindowWidth, place.width),
                                 std::min(kMinWindowHeight, place.height));
    {
        const int iconSize = 64;
        std::vector<std::uint8_t> icon = iconPixels(iconSize);
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), iconSize, iconSize, 32, iconSize * 4,
                                                                SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(w.window, s);  // SDL copies the pixels
            SDL_FreeSurface(s);
        }
    }
}

SDL_GLContext Window::Impl::createContext(bool& es) {
    Impl& w = *this;
    // The browser offers WebGL 2 (OpenGL ES 3.0) only: ask for that first there.
    SDL_GLContext gl = platform::inBrowser() ? nullptr : SDL_GL_CreateContext(w.window);
    es = false;
    if (!gl) {  // phones, browsers and some drivers only offer OpenGL ES 3.0
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        gl = SDL_GL_CreateContext(w.window);
        es = true;
    }
    return gl;
}

Window::~Window() {
    Impl& w = *impl_;
    world_.setFrameDriver(nullptr);
    state_.finish(world_);  // the size the player gave it, as a replay of the recording stores it too
    w.renderer.reset();
    w.ui.reset();
    if (w.pad) SDL_GameControllerClose(w.pad);
    if (w.pad2) SDL_GameControllerClose(w.pad2);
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

double Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// ---- input

namespace {
bool pauseAdded(const std::vector<InputEvent>& events) {
    return std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == InputKind::Pause; });
}
}  // namespace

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
    auto minimised = [&] { return (SDL_GetWindowFlags(w.window) & SDL_WINDOW_MINIMIZED) != 0; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.quitRequested = true;
                break;
            case SDL_WINDOWEVENT:
                // Losing the focus, a hidden browser tab or a minimised window pauses the game.
                if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                     e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                    !feed_.paused() && !pauseAdded(frameInput_)) {
                    add(InputKind::Pause);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !state_.fullscreen()) {
                    // Recorded as the script's own event, so a replay remembers the same size.
                    if (auto size = recordableWindowSize(e.window.data1, e.window.data2, minimised()))
                        add(InputKind::WindowResized).value = *size;
                }
                // Shown again, uncovered or resized: what the window showed may be gone, so the next frames draw.
                if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    redrawFrames_ = kRedrawFrames;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (auto k = keyFor(e.key.keysym.sym)) add(InputKind::KeyDown).key = *k;
                break;
            case SDL_KEYUP:
                if (auto k = keyFor(e.key.keysym.sym)) add(InputKind::KeyUp).key = *k;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointerAt(InputKind::PointerDown,
                          w.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointerAt(InputKind::PointerUp,
                          w.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointerAt(InputKind::PointerMove,
                          w.toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // The first finger drives the pointer; a second one only steers the other stick.
                if (w.touchFinger < 0) {
                    w.touchFinger = e.tfinger.fingerId;
                    pointerAt(InputKind::PointerDown, {e.tfinger.x * w.width, e.tfinger.y * w.height});
                } else if (w.touchFinger2 < 0) {
                    w.touchFinger2 = e.tfinger.fingerId;
                    add(InputKind::Touch2Down).value = {e.tfinger.x * w.width, e.tfinger.y * w.height};
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == w.touchFinger)
                    pointerAt(InputKind::PointerMove, {e.tfinger.x * w.width, e.tfinger.y * w.height});
                else if (e.tfinger.fingerId == w.touchFinger2)
                    add(InputKind::Touch2Move).value = {e.tfinger.x * w.width, e.tfinger.y * w.height};
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId == w.touchFinger) {
                    w.touchFinger = -1;
                    pointerAt(InputKind::PointerUp, {e.tfinger.x * w.width, e.tfinger.y * w.height});
                } else if (e.tfinger.fingerId == w.touchFinger2) {
                    w.touchFinger2 = -1;
                    add(InputKind::Touch2Up).value = {e.tfinger.x * w.width, e.tfinger.y * w.height};
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                w.openPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (SDL_GameController** p : {&w.pad, &w.pad2})
                    if (Impl::isPad(*p, e.cdevice.which)) {
                        SDL_GameControllerClose(*p);
                        *p = nullptr;
                    }
                break;
            default:
                break;
        }
    }
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);
    hidden_ =
        !platform::inBrowser() && (SDL_GetWindowFlags(w.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (auto size = recordableWindowSize(w.width, w.height, minimised()); size && *size != lastSize_)
        add(InputKind::WindowSize).value = lastSize_ = *size;
    world.input().touchScreen = touchScreen_;
    Vec2 pad{0, 0};
    if (w.pad) {
        pad.x = ui::gamepadAxis(SDL_GameControllerGetAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTX));
        pad.y = -ui::gamepadAxis(SDL_GameControllerGetAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTY));
    }
    if (pad != lastPad_) add(InputKind::Axes).value = lastPad_ = pad;
    Vec2 pad2{0, 0};
    if (w.pad2) {
        pad2.x = ui::gamepadAxis(SDL_GameControllerGetAxis(w.pad2, SDL_CONTROLLER_AXIS_LEFTX));
        pad2.y = -ui::gamepadAxis(SDL_GameControllerGetAxis(w.pad2, SDL_CONTROLLER_AXIS_LEFTY));
    }
    if (pad2 != lastPad2_) add(InputKind::Axes2).value = lastPad2_ = pad2;
    if (player_) player_->take(frame, frameInput_);
    if (source_) source_->poll(world, feed_, frameInput_);
    recorder_.write(frameInput_);
    // A script's resize is done to the window too (the player's own has been already).
    for (const InputEvent& ev : frameInput_)
        if (ev.kind == InputKind::WindowResized && !ev.where.empty() && !state_.fullscreen())
            SDL_SetWindowSize(w.window, static_cast<int>(ev.value.x), static_cast<int>(ev.value.y));
    // F11 flips the stored choice; the window follows the store, which the game's settings screen writes too.
    state_.take(world, frameInput_);
    followFullscreenSetting();
    feed_.apply(world, frameInput_);
}

void Window::followFullscreenSetting() {
    Impl& w = *impl_;
    const bool wanted = WindowState::wanted(world_);
    if (std::optional<bool> page = platform::pageFullscreen(wanted)) {
        // The stored choice follows the page's real state (the player left it with Escape or the back gesture, or
        // the browser refused it), so the settings screen's label says what is.
        if (*page != wanted) world_.settings().setInt(kFullscreenKey, *page ? 1 : 0);
        state_.set(world_, *page);
        return;
    }
    if (wanted == state_.fullscreen()) return;
    if (wanted) SDL_GetWindowSize(w.window, &w.windowedWidth, &w.windowedHeight);
    if (SDL_SetWindowFullscreen(w.window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        // Refused (a browser without a gesture to go on): asked again only when the stored choice changes.
        logError(std::string("window: cannot ") + (wanted ? "go fullscreen: " : "leave fullscreen: ") + SDL_GetError());
    }
    // Without a window manager (Xvfb) nothing gives the old size back, so it is asked for.
    if (!wanted && w.windowedWidth > 0) SDL_SetWindowSize(w.window, w.windowedWidth, w.windowedHeight);
    SDL_GL_GetDrawableSize(w.window, &w.width, &w.height);
    state_.set(world_, wanted);
}

// ---- drawing

void Window::render(World& world) {
    Impl& w = *impl_;
    // Minimised or hidden: nobody sees a picture.
    if (hidden_) return;
    shownNow_.clear();
    w.renderer->prepare(world.scene(), w.width, w.height, shownNow_);
    w.ui->prepare(world.scene(), w.size(), world.time().unscaledDelta, {&feed_.stick(), &feed_.stick2()},
                  feed_.paused(), world.reloadErrors(), shownNow_);
    // The picture on screen stays when this frame's would be the same. Screenshot runs draw every frame as they
    // always did; so does the browser, whose page was not tested with kept frames.
    const bool must = redrawFrames_ > 0 || captureThisFrame_ || loop_.shooting || platform::inBrowser();
    if (!must && shownNow_ == shown_) {
        ++unchangedFrames_;
        return;
    }
    if (redrawFrames_ > 0) --redrawFrames_;
    unchangedFrames_ = 0;
    w.renderer->draw();
    w.ui->draw();
    if (captureThisFrame_) {
        captured_ = writePng(options_.screenshot, w.width, w.height, render::readBackPixels(w.width, w.height));
        captureFailed_ = !captured_;
        captureThisFrame_ = false;
    }
    SDL_GL_SwapWindow(w.window);
    std::swap(shown_, shownNow_);
    ++presentedFrames_;
}

// ---- main loop

int Window::run() {
    Loop& l = loop_;
    l.shooting = !options_.screenshot.empty();
    l.frames = options_.frames.value_or(l.shooting ? 60 : 0);
    // Screenshots, recordings and replays run at the fixed headless delta, so the same seed and input give the
    // same game. Screenshots run as fast as they can; played frames are held to the display's rate: without
    // vsync the loop would spin a core. In the browser the page's animation frames set the pace.
    const bool fixed = l.shooting || recorder_.enabled() || player_;
    l.fixedDelta = fixed ? 1.0f / options_.fps : 0.0f;
    // A working vsync sets the pace itself; the pacer then aims a little higher so it never adds a wait.
    l.pacer = FramePacer(refreshRate() * (impl_->vsyncClaimed ? 1.02 : 1.0));
    l.last = now();
    // In the browser this returns at once and the page runs the frames from here on.
    return platform::runLoop([this] { return step(); }, [this] { return finish(); });
}

double Window::idleWait() const {
    // Recordings and replays keep their pace: each of their frames is a fixed step of game time.
    if (loop_.fixedDelta > 0 || (busy_ && busy_())) return 0;
    if (hidden_) return kHiddenWait;
    if (unchangedFrames_ < kIdleAfterFrames) return 0;
    const Time& t = world_.time();
    if (t.timeScale <= 0) return kHeldWait;
    // Game time runs: a timed task may change the picture when its wait ends, and frame ticks at any moment.
    const double untilTask = (world_.scene().tasks().nextWake() - t.time) / t.timeScale;
    return std::clamp(untilTask, 0.0, kRunningWait);
}

int Window::finish() {
    const bool recorded = recorder_.close();
    if (world_.loadFailed() || !recorded || captureFailed_) return 1;
    if (loop_.shooting && !captured_) {
        logError("screenshot: the game ended before frame " + std::to_string(loop_.frames) + "; nothing written");
        return 1;
    }
    return 0;
}

double Window::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool Window::step() {
    Loop& l = loop_;
    if (world_.quitRequested || (l.frames != 0 && l.ran >= l.frames)) return false;
    if (!l.shooting && !platform::inBrowser()) {
        if (double wait = l.pacer.wait(now()); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        // Nothing to draw anew: the next frame waits for the player, or for the moment something may change.
        if (double idle = idleWait(); idle > 0) platform::waitForEvents(idle);
    }
    double t = now();
    float real = static_cast<float>(t - l.last);
    l.last = t;
    if (l.shooting && l.ran == l.frames - 1) captureThisFrame_ = true;
    world_.frame(l.fixedDelta > 0 ? l.fixedDelta : std::min(real, 0.25f));
    if (++l.ran == 1) traceFirstFrame(world_);  // render() has presented it
    if (afterFrame_) afterFrame_(real);
    // The page never closes the trace, so what a frame traced is written (to the console) before the next.
    if (platform::inBrowser()) world_.trace().flush();
    return true;
}

// ---- screenshots

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        logError("screenshot: cannot write " + path + " (the frame could not be read back)");
        return false;
    }
    // Encoded in memory and written here: stb's own file writer does not check its writes.
    std::vector<unsigned char> png;
    auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(out)->insert(static_cast<std::vector<unsigned char>*>(out)->end(),
                                                              bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        logError("screenshot: cannot write " + path + " (the PNG could not be encoded)");
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    int err = f ? 0 : errno;
    if (f && std::fwrite(png.data(), 1, png.size(), f) != png.size()) err = errno;
    if (f && std::fflush(f) != 0 && err == 0) err = errno;
    if (f && std::fclose(f) != 0 && err == 0) err = errno;
    if (err != 0) {
        logError("screenshot: cannot write " + path + ": " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace host::app
