// The windowed start-up benchmark's minimal program: opens a 540 x 960 SDL window with an OpenGL 3.3 core
// context, as the game's window does, clears it and presents that one frame, marks its "first frame" and exits.
#include "support/minimal_window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

int main(int, char**) {
    bench_support::MinimalWindow minimal = bench_support::openMinimalWindow("startup_minimal_window");
    if (!minimal.context) return 1;
    glViewport(0, 0, 540, 960);
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(minimal.window);
    const char mark[] = "{\"event\":\"first_frame\"}\n";
    const bool marked = write(3, mark, sizeof mark - 1) > 0;
    bench_support::closeMinimalWindow(minimal);
    return marked ? 0 : 1;
}
