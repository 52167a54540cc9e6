// Bench support: the minimal programs' window, opened as the game opens its own: SDL's video (GL through EGL on X11), a
// 540 x 960 resizable window with an OpenGL 3.3 core context and a depth buffer. On failure it says why on standard
// error under the program's name and gives a window with no context.
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>

namespace bench_support {

struct MinimalWindow {
    SDL_Window* window = nullptr;  // SDL's handle, closed by closeMinimalWindow
    SDL_GLContext context = nullptr;
};

inline MinimalWindow openMinimalWindow(const char* program) {
    MinimalWindow w;
    // Through EGL on X11, as the game's window opens GL (SDL's GLX path probes GLX with a context of its own first).
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: %s\n", program, SDL_GetError());
        return w;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    w.window = SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    w.context = w.window ? SDL_GL_CreateContext(w.window) : nullptr;
    if (!w.context) std::fprintf(stderr, "%s: %s\n", program, SDL_GetError());
    return w;
}

inline void closeMinimalWindow(MinimalWindow& w) {
    if (w.context) SDL_GL_DeleteContext(w.context);
    if (w.window) SDL_DestroyWindow(w.window);
    SDL_Quit();
    w = {};
}

}  // namespace bench_support
