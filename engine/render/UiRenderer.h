#pragma once

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>

namespace ec {

class GpuTextures;
struct UiDrawList;

// Draws the UI's draw lists with OpenGL: one indexed draw per command, straight alpha blending,
// the font atlas's red channel as coverage, sprite textures as RGBA, plain white when a command
// names neither. Depth is neither tested nor written for screen lists (they lie over the scene);
// world lists are tested against the scene's depth.
class UiRenderer {
public:
    UiRenderer(bool gles, GpuTextures& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Empty unless the shader failed to build.
    const std::string& error() const { return error_; }

    // Draws a screen-space list over a framebuffer of `width` x `height` pixels (the list's units);
    // clip rectangles become scissor rectangles. Returns the draw calls issued.
    int DrawScreen(const UiDrawList& list, int width, int height);
    // Draws a world-space list through `viewProj`. Its clip rectangles are not applied: they are
    // planar in the canvas, not on screen, and masks on world canvases are not supported.
    int DrawWorld(const UiDrawList& list, const glm::mat4& viewProj);

private:
    int Draw(const UiDrawList& list, const glm::mat4& toClip, bool scissor);

    GpuTextures& textures_;
    std::string error_;
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int32_t toClip_ = -1, mode_ = -1, texture_ = -1;
};

}  // namespace ec
