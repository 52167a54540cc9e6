// Which SDL keys the game sees, as a pure mapping testable without a window.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <optional>

#include "host/core/input.h"

namespace host::app {

/// The game key for an SDL key, or nothing for keys the game does not read.
std::optional<Key> keyFor(SDL_Keycode key);

}  // namespace host::app
