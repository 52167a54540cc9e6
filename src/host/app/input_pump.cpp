// InputPump: SDL events to input, and the pause rules; see input_pump.h.
#include "host/app/input_pump.h"

#include <algorithm>
#include <utility>

#include "host/app/input_map.h"
#include "host/ui/ui_layer.h"

namespace host::app {

// Collects SDL events between begin and finish, then commits the pointer and stick to the world's
// input in one go. begin clears the per-poll flags, handle updates them with the latest position,
// and finish turns them into presses, releases and joystick axes. Keys, quit and pause changes act
// at once inside handle. The sizes start at 1 x 1, so setSize has to run before pointer events can
// map to real pixels.
void InputPump::setSize(Vec2 drawableSize, Vec2 windowSize) {
    drawable_ = drawableSize;
    window_ = windowSize;
}

// Starting from the world's last pointer keeps the position when a poll brings no pointer event.
void InputPump::begin() {
    pointer_ = world_.input().pointer;
    pointerWentDown_ = pointerWentUp_ = false;
}

// Scales window coordinates to drawable pixels: with a window 540 wide and a drawable 1080 wide, x
// = 100 becomes 200. The floor of 1 prevents division by a zero window size.
Vec2 InputPump::toPixels(float x, float y) const {
    return {x * drawable_.x / std::max(window_.x, 1.f), y * drawable_.y / std::max(window_.y, 1.f)};
}

bool InputPump::screenWaiting() const { return ui::returnButton(world_.scene(), drawable_) != nullptr; }

void InputPump::setPaused(bool p) {
    // A second pause must stop here, or it would save the time scale of 0 and resuming would leave
    // time stopped.
    if (p == paused_) return;
    paused_ = p;
    if (p) {
        savedTimeScale_ = world_.time().timeScale;
        world_.time().timeScale = 0;
        stick_.release();
    } else {
        world_.time().timeScale = savedTimeScale_;
    }
}

void InputPump::handle(const SDL_Event& e) {
    InputState& in = world_.input();
    switch (e.type) {
        case SDL_QUIT: world_.quitRequested = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !screenWaiting()) setPaused(true);
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            break;
        case SDL_KEYDOWN: {
            // Without this, a held Escape would flip the pause on and off as it repeats.
            if (e.key.repeat) break;
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_F11) fullscreenToggle_ = true;
            const bool resumes = key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER;
            if (paused_ && resumes) {
                setPaused(false);
                break;  // the key that resumes does nothing else
            }
            // Over a start, win or lose screen the game is already waiting: Escape has nothing to pause.
            if (key == SDLK_ESCAPE && !screenWaiting()) setPaused(true);
            if (auto k = keyFor(key)) in.press(*k);
            break;
        }
        case SDL_KEYUP:
            if (auto k = keyFor(e.key.keysym.sym)) in.release(*k);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report touches as mouse events; skipping those keeps one touch from
            // counting twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerWentDown_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerWentUp_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (touchFinger_ >= 0) break;  // the first finger drives the pointer
            touchFinger_ = e.tfinger.fingerId;
            // Finger positions are fractions of the window, so they scale by the drawable size
            // without toPixels.
            pointer_ = {e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
            pointerWentDown_ = true;
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId == touchFinger_) pointer_ = {e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId != touchFinger_) break;
            touchFinger_ = -1;
            pointer_ = {e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
            pointerWentUp_ = true;
            break;
        default: break;
    }
}

void InputPump::finish(Vec2 padAxes) {
    InputState& in = world_.input();
    ui::viewport(world_.scene()).size = drawable_;
    in.pointer = pointer_;
    if (paused_) {
        // The pause screen takes the pointer: a tap resumes, and nothing reaches the game.
        if (pointerWentUp_) setPaused(false);
        // Also runs right after a resuming tap, so the game does not see that tap as a click.
        in.pointerDown = in.pointerPressed = in.pointerReleased = false;
        in.joystick = {0, 0};
        in.pressed.reset();
        return;
    }
    if (pointerWentDown_) {
        in.pointerDown = in.pointerPressed = true;
        if (!ui::buttonAt(world_.scene(), pointer_, drawable_)) {
            // The radius is 120 pixels at 540 x 960 and follows the tighter side: 1080 x 960 gives
            // min(2, 1), so it stays 120.
            stick_.radius = 120 * std::min(drawable_.x / 540.f, drawable_.y / 960.f);
            stick_.press(pointer_, drawable_);
        }
    }
    // Press, drag, then release: a down and up within one poll sets both flags yet ends with the
    // pointer up.
    stick_.drag(pointer_);
    if (pointerWentUp_) {
        in.pointerDown = false;
        in.pointerReleased = true;
        stick_.release();
    }
    Vec2 keys = ui::keyAxes(in.keyHeld(Key::Left), in.keyHeld(Key::Right), in.keyHeld(Key::Up), in.keyHeld(Key::Down));
    in.joystick = ui::combineAxes(stick_.axes(), keys, padAxes);
}

}  // namespace host::app
