# The browser build (emscripten, WebAssembly and WebGL 2): the libraries the desktop build finds with pkg-config
# are taken from the prefix that scripts/web-build fills, under the same target names, so no module's
# CMakeLists.txt differs between the two builds. The game's own link flags are in wallclash_web_executable.
set(WALLCLASH_WEB_DEPS "" CACHE PATH "Prefix with the WebAssembly builds of SDL2, Bullet, yaml-cpp, ImGui and stb")
set(WALLCLASH_WEB_CONTENT "${CMAKE_SOURCE_DIR}/content" CACHE PATH "Content folder packed into the page")
set(WALLCLASH_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "The UI font packed")
if(NOT EXISTS "${WALLCLASH_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "WALLCLASH_WEB_DEPS='${WALLCLASH_WEB_DEPS}' holds no WebAssembly SDL2: run scripts/web-build")
endif()

# Thrown yaml-cpp and CLI11 errors must reach their handlers instead of ending the program.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 keeps the coroutine types in std::experimental; web/compat/coroutine brings them into std.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
# ... and reads no floating-point numbers with std::from_chars; web/compat/charconv_float.h adds that.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/charconv_float.h>")
# clang 14 warns where the desktop's GCC does not: a capture used only in some `if constexpr` branches.
add_compile_options(-Wno-unused-lambda-capture)

function(wallclash_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDE;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(includes)
  foreach(dir ${L_INCLUDE})
    list(APPEND includes "${WALLCLASH_WEB_DEPS}/include${dir}")
  endforeach()
  set(libs)
  foreach(lib ${L_LIBS})
    list(APPEND libs "${WALLCLASH_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

wallclash_web_library(PkgConfig::SDL2 INCLUDE / /SDL2 LIBS SDL2)
wallclash_web_library(PkgConfig::EPOXY)  # WebGL 2 comes with emscripten's GLES 3 headers
wallclash_web_library(PkgConfig::BULLET INCLUDE /bullet LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
wallclash_web_library(PkgConfig::YAMLCPP INCLUDE / LIBS yaml-cpp)
wallclash_web_library(PkgConfig::IMGUI INCLUDE /imgui LIBS imgui DEFINES IMGUI_IMPL_OPENGL_ES3)
wallclash_web_library(PkgConfig::STB INCLUDE /stb LIBS stb)
wallclash_web_library(CLI11::CLI11 INCLUDE /)
wallclash_web_library(glm::glm INCLUDE /)
add_library(Threads::Threads INTERFACE IMPORTED)

# The game's program as a page: index.html (from web/shell.html), index.js, index.wasm and index.data with the
# content under /content and the UI font where the font lookup searches.
function(wallclash_web_executable target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -sMINIFY_HTML=0 -sEXPORTED_RUNTIME_METHODS=FS -lidbfs.js
    "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html" "--pre-js=${CMAKE_SOURCE_DIR}/web/storage.js"
    # SDL's emscripten audio calls the functions listed there from its inline JavaScript, which declares no
    # dependencies (a file, so no shell sees their `$`).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-audio-functions.txt"
    "--pre-js=${CMAKE_SOURCE_DIR}/web/audio.js"
    "--pre-js=${CMAKE_SOURCE_DIR}/web/page.js" "--js-library=${CMAKE_SOURCE_DIR}/web/page-library.js"
    "SHELL:--preload-file ${WALLCLASH_WEB_CONTENT}@/content"
    "SHELL:--preload-file ${WALLCLASH_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  # The page is packed again when a content file changes (a new file is seen at the next configure).
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${WALLCLASH_WEB_CONTENT}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html"
                                                             "${CMAKE_SOURCE_DIR}/web/storage.js"
                                                             "${CMAKE_SOURCE_DIR}/web/audio.js"
                                                             "${CMAKE_SOURCE_DIR}/web/page.js"
                                                             "${CMAKE_SOURCE_DIR}/web/page-library.js"
                                                             "${CMAKE_SOURCE_DIR}/web/sdl-audio-functions.txt" ${packed})
endfunction()
