#pragma once

#include <cstdint>
#include <string>

namespace ec {

// A frame drawn at a size of its own and stretched over the window: how the windowed player
// honours a rendering size the game asks for (a large display drawn with fewer pixels) without
// resizing the window the player chose. Needs the window's GL context for its whole life.
class ScaledRenderTarget {
public:
    explicit ScaledRenderTarget(bool gles) : gles_(gles) {}
    ~ScaledRenderTarget();
    ScaledRenderTarget(const ScaledRenderTarget&) = delete;
    ScaledRenderTarget& operator=(const ScaledRenderTarget&) = delete;

    // Makes it `width` x `height` pixels. False, released, with the reason in `error` when GL
    // cannot make it.
    bool Resize(int width, int height, std::string& error);
    // Back to drawing straight into the window.
    void Release();
    bool active() const { return framebuffer_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Frames are drawn into it from now on, until Present.
    void Bind() const;
    // Stretches it over the window's framebuffer of `width` x `height` pixels, which stays bound
    // (for drawing and for reading the frame back).
    void Present(int windowWidth, int windowHeight) const;

private:
    bool gles_;
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0;
    uint32_t program_ = 0, vertexArray_ = 0;
    int32_t frameUniform_ = -1;
    int width_ = 0, height_ = 0;
};

}  // namespace ec
