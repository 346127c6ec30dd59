#pragma once

#include <cstdint>
#include <string>

namespace ec {

// Compiles and links a vertex and fragment shader written in the subset GL 3.3 core and GLES 3.0
// share (the version line is added here). On failure the first reason goes into `error` (left
// alone when it already holds one) and a program that will not draw is returned.
uint32_t CompileGlProgram(bool gles, const char* vertex, const char* fragment, const char* what,
                          std::string& error);

}  // namespace ec
