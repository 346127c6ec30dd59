/*
 * Builds a GL program by compiling two shader bodies behind a version header that suits the
 * context, then linking them. The first failure is kept as text in the caller's string while the
 * later steps still run, so callers judge success by that string and not by the returned name.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/GlApi.h"

namespace ec {

uint32_t CompileGlProgram(bool gles, const char* vertex, const char* fragment, const char* what,
                          std::string& error) {
    const char* header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    auto stage = [&](GLenum kind, const char* body) -> GLuint {
        GLuint s = glCreateShader(kind);
        const char* parts[2] = {header, body};
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        GLint okFlag = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
        if (!okFlag) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            if (error.empty()) error = std::string(what) + " shader: " + log;
        }
        return s;
    };
    GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Only flags the attached shaders; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A failed stage breaks the link too, and its compile log tells more, so that one is kept.
    if (!linked && error.empty()) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string(what) + " program: " + log;
    }
    return program;
}

}  // namespace ec
