/*
 * Draws frames into an offscreen framebuffer and stretches its colour texture over the window with
 * a single triangle. Resize builds the attachments, Bind directs drawing into them and Present
 * puts the result on the window. The shader program and vertex array are made once, on the first
 * valid Resize, and survive Release, which drops only what depends on the size.
 */
#include "engine/app/ScaledRenderTarget.h"

#include "engine/render/GlApi.h"

#include "engine/render/GlProgram.h"

namespace ec {

namespace {

// One triangle that covers the screen; its texture coordinates run 0..1 over the visible part.
constexpr const char* kVertex = R"(
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 uv;
uniform sampler2D frame;
out vec4 colour;
void main() {
    colour = texture(frame, uv);
}
)";

}  // namespace

ScaledRenderTarget::~ScaledRenderTarget() {
    Release();
    if (program_) glDeleteProgram(program_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool ScaledRenderTarget::Resize(int width, int height, std::string& error) {
    // An unchanged size costs no GL calls, so this can be asked again each frame.
    if (active() && width == width_ && height == height_) return true;
    Release();
    if (width <= 0 || height <= 0) {
        error = "a frame of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
        return false;
    }
    if (!program_) {
        program_ = CompileGlProgram(gles_, kVertex, kFragment, "scaled frame", error);
        if (!error.empty()) return false;
        frameUniform_ = glGetUniformLocation(program_, "frame");
        glGenVertexArrays(1, &vertexArray_);
    }
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level, and GL's default minifying filter expects mipmaps, without which
    // it would not be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the border from blending in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the driver cannot draw into a frame of " + std::to_string(width) + "x" +
                std::to_string(height) + " pixels";
        Release();
        return false;
    }
    // Stored only once the framebuffer is complete; after a failure the size stays 0x0 and
    // active() is false.
    width_ = width;
    height_ = height;
    return true;
}

void ScaledRenderTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (colour_) glDeleteTextures(1, &colour_);
    // Zeroed names make a second Release harmless.
    framebuffer_ = depth_ = colour_ = 0;
    width_ = height_ = 0;
}

void ScaledRenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void ScaledRenderTarget::Present(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // These three stay disabled afterwards, so later drawing has to enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(frameUniform_, 0);
    glBindVertexArray(vertexArray_);
    // No vertex buffer is read: gl_VertexID 0, 1 and 2 give the corners (-1,-1), (3,-1) and
    // (-1,3), and clipping leaves exactly the viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace ec
