#pragma once

// The GL entry points of the renderer: loaded through libepoxy on the desktop, WebGL 2 (GLES 3.0)
// in the browser build.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
