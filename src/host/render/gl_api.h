// The OpenGL seam of the renderer: which GL headers and loader a build uses, and the shaders' version line.
// The desktop loads its functions through libepoxy (OpenGL 3.3 core or ES 3.0); the browser has WebGL 2 with
// emscripten's OpenGL ES 3.0 headers. The shader bodies are the same GLSL ES 3.00 on both.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace host::render {

/// The line(s) put before every shader body for the current context.
inline const char* shaderVersionLines() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\n";
#else
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
#endif
}

}  // namespace host::render
