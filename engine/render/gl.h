#pragma once

// The GL entry points of the build: libepoxy (OpenGL 3.3 core) on the desktop, GL ES 3.00
// (WebGL 2) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
