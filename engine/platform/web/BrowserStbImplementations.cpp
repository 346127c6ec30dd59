// The image reader, PNG writer and Ogg Vorbis decoder the engine uses. The desktop build links
// the system's stb library for them; emscripten has none, so the browser build compiles them here.

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <stb_vorbis.h>
