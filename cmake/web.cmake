# Toolchain for the browser build: Debian's emscripten, plus the libraries scripts/web-deps
# builds for the web (Bullet, SQLite, GoogleTest) and Debian's header-only libraries, all found
# under one prefix. The desktop's /usr/include and /usr/lib are never searched.

if(DEFINED ENV{HIGHRISE_WEB_DEPS})
  set(HIGHRISE_WEB_PREFIX "$ENV{HIGHRISE_WEB_DEPS}")
else()
  get_filename_component(HIGHRISE_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix"
                         ABSOLUTE)
endif()
if(NOT EXISTS "${HIGHRISE_WEB_PREFIX}/.bullet.done" OR NOT EXISTS "${HIGHRISE_WEB_PREFIX}/.sqlite3.done")
  message(FATAL_ERROR "The web libraries are not built in ${HIGHRISE_WEB_PREFIX}: run scripts/web-deps")
endif()

set(HIGHRISE_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN}")
if(NOT HIGHRISE_EMSCRIPTEN_ROOT)
  set(HIGHRISE_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()

# Node 18+ has a global fetch(), which emscripten 3.1.6's loader then tries on a file path;
# without it the loader reads the .wasm from disk as intended.
find_program(HIGHRISE_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${HIGHRISE_NODE};--no-experimental-fetch"
    CACHE STRING "Runs the web build's programs (tests) under node")

include("${HIGHRISE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Emscripten's JavaScript optimiser, run at link time, needs acorn from Debian's node folder,
# where a node installed from elsewhere does not look.
set(HIGHRISE_NODE_PATH /usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${HIGHRISE_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${HIGHRISE_NODE_PATH})

# Paths under a find root are not re-rooted, so the prefix is searchable as it is.
list(APPEND CMAKE_FIND_ROOT_PATH "${HIGHRISE_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${HIGHRISE_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${HIGHRISE_WEB_PREFIX}/lib/pkgconfig:${EMSCRIPTEN_SYSROOT}/local/lib/pkgconfig:${EMSCRIPTEN_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The libc++ of emscripten 3.1.6 has coroutines only as <experimental/coroutine>; the compat
# folder gives them their standard names. Exceptions are caught at every hook boundary, so they
# are on (the JavaScript-based model: the frozen sysroot has no wasm-exceptions libc++).
set(HIGHRISE_WEB_COMPILE_FLAGS
    "-fexceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/web/compat -Wno-deprecated-experimental-coroutine")
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "${HIGHRISE_WEB_COMPILE_FLAGS}")
# Every program: no threads, a heap that grows, exceptions caught.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1 -sUSE_PTHREADS=0")

# What the game's page links on top: WebGL 2 only (GL ES 3.00 shaders), emscripten's OpenAL,
# html5.h events, and IndexedDB behind the file system for the save database.
set(HIGHRISE_WEB_APP_LINK_OPTIONS
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -lopenal -lhtml5 -lidbfs.js
    CACHE STRING "Link options of the game's web page")
