// The idle benchmark's minimal program: an SDL window with an OpenGL 3.3 core context, as the game's window has,
// that draws its one picture (a clear) when the window is shown, uncovered or resized, and otherwise sleeps in
// SDL_WaitEvent: the least a program with a window can cost while nothing changes.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "support/minimal_window.h"

int main(int, char**) {
    bench_support::MinimalWindow minimal = bench_support::openMinimalWindow("idle_minimal");
    if (!minimal.context) return 1;
    SDL_Window* window = minimal.window;
    SDL_GL_SetSwapInterval(1);
    auto draw = [&] {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.1f, 0.1f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    };
    draw();
    for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;)
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
             e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            draw();
    bench_support::closeMinimalWindow(minimal);
    return 0;
}
