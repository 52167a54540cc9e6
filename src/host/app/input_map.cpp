// The SDL key mapping; see input_map.h.
#include "host/app/input_map.h"

namespace host::app {

// Translates SDL key codes into the game's own keys through a fixed switch, with no state. Return
// and the keypad's Enter both give Key::Enter, so the game cannot tell them apart. Keys outside
// the list give nothing, and InputPump then records no press or release for them.
std::optional<Key> keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F5:
            return Key::F5;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return std::nullopt;
    }
}

}  // namespace host::app
