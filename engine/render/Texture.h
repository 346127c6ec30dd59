#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

// The pixel size of a texture that cameras draw into; 0 x 0 for an image. Content gives it as
// [width, height], each 1 to kMaxSide.
struct RenderTargetSize {
    static constexpr int kMaxSide = 4096;
    int width = 0;
    int height = 0;
    bool any() const { return width > 0 && height > 0; }
};

// An image: a file of the content folder, or pixels made by code (the font atlas). The CPU copy is
// decoded on first use; the renderer uploads it and uploads again whenever `version` changes.
//
// A render target instead has only a size: a camera that names it as its target draws into it
// every frame, and images and materials show what that camera sees. Its pixels live on the GPU
// alone, so without a renderer (headless runs, tests) it is a valid texture that stays blank.
class Texture final : public Asset {
public:
    ContentPath file;
    bool smooth = true;  // linear filtering, else nearest
    RenderTargetSize renderTarget;

    bool isRenderTarget() const { return renderTarget.any(); }

    // Decodes `file` into RGBA8 once. False with a reason when it cannot. A render target has
    // nothing to decode and is always ready.
    bool EnsureLoaded(std::string& error);
    bool loaded() const { return !pixels_.empty() || isRenderTarget(); }

    // Replaces the pixels (RGBA8, the first row at texture coordinate v = 0).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return isRenderTarget() ? renderTarget.width : width_; }
    int height() const { return isRenderTarget() ? renderTarget.height : height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint32_t version() const { return version_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 0;
};

template <>
struct Codec<RenderTargetSize> : PlainCodec<RenderTargetSize> {
    static void Read(const nlohmann::json& j, RenderTargetSize& v, ReadContext& c) {
        std::array<int, 2> size{};
        const size_t errorsBefore = c.errors ? c.errors->size() : 0;
        Codec<std::array<int, 2>>::Read(j, size, c);
        if (c.errors && c.errors->size() != errorsBefore) return;
        for (size_t i = 0; i < 2; ++i)
            if (size[i] < 1 || size[i] > RenderTargetSize::kMaxSide) {
                PointerScope scope(c, i);
                return c.Error("a render target side of " + std::to_string(size[i]) +
                               " pixels is outside 1 to " +
                               std::to_string(RenderTargetSize::kMaxSide));
            }
        v = {size[0], size[1]};
    }
    static void Write(nlohmann::json& j, const RenderTargetSize& v, WriteContext& c) {
        Codec<std::array<int, 2>>::Write(j, {v.width, v.height}, c);
    }
};

}  // namespace ec
