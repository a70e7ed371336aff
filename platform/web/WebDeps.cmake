# The libraries of the browser build, as the desktop build's find_package calls name them. The
# header-only ones are Debian's -dev headers, linked one folder each into the prefix; the rest
# were compiled for WebAssembly from Debian's source packages.
set(GF_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Where scripts/web-deps.sh built")
set(GF_WEB_PREFIX "${GF_WEB_DEPS}/prefix")
if(NOT EXISTS "${GF_WEB_DEPS}/stamps/imgui-release.built")
  message(FATAL_ERROR "The browser build's libraries are missing: run scripts/web-deps.sh")
endif()

function(gf_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GF_WEB_PREFIX}/include")
  if(ARG_LIBS)
    list(TRANSFORM ARG_LIBS PREPEND "${GF_WEB_PREFIX}/lib/")
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  endif()
endfunction()

gf_web_library(nlohmann_json::nlohmann_json)
# Debian's spdlog is set to use the external fmt; both are used header-only here.
gf_web_library(spdlog::spdlog DEFINES SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
gf_web_library(glm::glm)
gf_web_library(CLI11::CLI11)
gf_web_library(SQLite::SQLite3 LIBS libsqlite3.a)

# The runner and the JSON reader answer bad input by exceptions, which the browser build must
# catch as the desktop does.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# A task awaiting another hands over to it by a tail call (the standard's symmetric transfer),
# which WebAssembly makes with its tail-call instructions.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The coroutine names come from the Coroutines TS here (platform/coroutine.h); the compiler
# warns that it will stop taking them, which its later versions, with <coroutine>, never meet.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# What the desktop front end is built on, in the browser: SDL2 and SDL2_mixer (their headers as
# <SDL.h>, ahead of Emscripten's own SDL 1 headers), ImGui and its backends, and WebGL2 under the
# desktop's GL header (platform/web/gl).
add_library(gf_web_front_end_deps INTERFACE)
target_include_directories(gf_web_front_end_deps BEFORE INTERFACE
  ${GF_WEB_PREFIX}/include/SDL2 ${GF_WEB_PREFIX}/include/imgui ${GF_WEB_PREFIX}/include/imgui/backends
  ${GF_WEB_PREFIX}/include/stb
  ${CMAKE_SOURCE_DIR}/platform/web/gl)
target_link_libraries(gf_web_front_end_deps INTERFACE ${GF_WEB_PREFIX}/lib/libimgui.a
  ${GF_WEB_PREFIX}/lib/libSDL2_mixer.a ${GF_WEB_PREFIX}/lib/libSDL2.a -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2
  # SDL's audio calls on these from its own JavaScript, which the linker does not see (named in a
  # file: their names begin with a dollar sign, which no shell would pass on).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/web/sdl-library-funcs.json)
