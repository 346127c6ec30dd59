/*
 * Streams a UI draw list into one vertex and one index buffer and issues an indexed draw for each
 * command that has indices. The constructor records the vertex layout in a vertex array;
 * DrawScreen and DrawWorld choose depth state and matrix, then share Draw, which picks texture,
 * shader mode and scissor per command. The GL context must be current from construction to
 * destruction. Depth writes are switched back on after drawing, but depth testing stays as the
 * last entry point set it.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlApi.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/UiDrawList.h"

namespace ec {

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uToClip;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uToClip * vec4(aPosition, 0.0, 1.0);
}
)";

// Modes: 0 plain colour, 1 RGBA texture, 2 coverage in the red channel (font atlas).
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform float uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (uMode > 1.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    } else if (uMode > 0.5) {
        fragColor = vColor * texture(uTexture, vUv);
    } else {
        fragColor = vColor;
    }
}
)";

}  // namespace

UiRenderer::UiRenderer(bool gles, GpuTextures& textures) : textures_(textures) {
    program_ = CompileGlProgram(gles, kUiVertex, kUiFragment, "ui", error_);
    toClip_ = glGetUniformLocation(program_, "uToClip");
    mode_ = glGetUniformLocation(program_, "uMode");
    texture_ = glGetUniformLocation(program_, "uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array stores this binding, so it is made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales each byte from 0..255 to 0..1. On a little-endian machine 0xFF0000FF reaches
    // the shader as (1, 0, 0, 1), opaque red.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteProgram(program_);
}

int UiRenderer::DrawScreen(const UiDrawList& list, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Maps pixels to clip space with the origin at the bottom left: for a width of 800, x = 0
    // lands on -1, 400 on 0 and 800 on 1.
    const glm::mat4 ortho =
        glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f);
    const int calls = Draw(list, ortho, true);
    // Clearing the depth buffer obeys this mask too, so leaving it off would turn a later depth
    // clear into a no-op.
    glDepthMask(GL_TRUE);
    return calls;
}

int UiRenderer::DrawWorld(const UiDrawList& list, const glm::mat4& viewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Applied right to left: canvas units to world, then world to clip space.
    const int calls = Draw(list, viewProj * list.canvasToWorld, false);
    glDepthMask(GL_TRUE);
    return calls;
}

int UiRenderer::Draw(const UiDrawList& list, const glm::mat4& toClip, bool scissor) {
    if (list.commands.empty() || list.indices.empty()) return 0;
    glUseProgram(program_);
    glUniformMatrix4fv(toClip_, 1, GL_FALSE, glm::value_ptr(toClip));
    glUniform1i(texture_, 0);
    glBindVertexArray(vao_);
    // Lists change often and are small: stream them each frame into fresh storage.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    // In alpha, a source of 0.5 over a destination of 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75; the
    // colour factors would give only 0.5.
    glEnable(GL_BLEND);
    // Straight alpha for colour; destination alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    int calls = 0;
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        float mode = 0.f;
        uint32_t tex = 0;
        // A texture takes precedence when a command names both.
        if (cmd.texture.texture) {
            tex = textures_.Get(*cmd.texture.texture);
            // A zero name means there is nothing to sample, so the command falls back to its plain
            // vertex colour.
            mode = tex ? 1.f : 0.f;
        } else if (cmd.texture.atlas) {
            tex = textures_.Get(*cmd.texture.atlas);
            mode = 2.f;
        }
        if (scissor && cmd.clip.enabled) {
            const glm::vec4 r = cmd.clip.rect;
            // Rounds outwards so partly covered edge pixels stay visible: x from 10.2 to 20.5
            // becomes 10 to 21, a width of 11.
            const int x0 = static_cast<int>(std::floor(r.x)),
                      y0 = static_cast<int>(std::floor(r.y));
            const int x1 = static_cast<int>(std::ceil(r.z)), y1 = static_cast<int>(std::ceil(r.w));
            glEnable(GL_SCISSOR_TEST);
            // GL rejects negative sizes and would keep the previous scissor; clamping makes an
            // inverted rectangle draw nothing.
            glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1f(mode_, mode);
        glBindTexture(GL_TEXTURE_2D, tex);
        // With an index buffer bound, the last argument is a byte offset into it: firstIndex 6
        // gives 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

}  // namespace ec
