#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ec {

class FontAtlas;
class Texture;

// The GL copies of textures and font atlases, shared by the scene and UI passes. Images upload as
// RGBA8, atlases as one red channel of coverage; both with mipmaps, uploaded again when their
// version (revision for atlases) changes. Render targets get an RGBA8 texture without mipmaps and
// a framebuffer with a depth buffer to draw into (GLES 3.0 calls only). Needs the renderer's GL
// context for its whole life.
class GpuTextures {
public:
    GpuTextures() = default;
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    // 0 when the image cannot be read (reported once, not retried until its pixels change).
    uint32_t Get(Texture& texture);
    uint32_t Get(const FontAtlas& atlas);
    // The framebuffer drawing into a render-target texture, made on first use and again when the
    // target's size changes. 0 for a texture that is no render target, or when the driver refuses
    // the framebuffer (reported once per size).
    uint32_t Framebuffer(Texture& target);

    // The next smaller mipmap level of an image of 8-bit channels: sides halved (a side of one
    // stays one), each texel the average of the 2 x 2 above it, rounded as linear filtering
    // rounds (two texels across, then the two results down).
    static void HalveImage(const uint8_t* src, int width, int height, int channels,
                           std::vector<uint8_t>& out);

private:
    struct Entry {
        uint32_t id = 0;
        uint64_t version = 0;
        bool failed = false;
        // Render targets: the size the storage was made for, the framebuffer and its depth.
        int width = 0, height = 0;
        uint32_t framebuffer = 0, depth = 0;
    };
    uint32_t GetRenderTarget(Texture& target, Entry& g);
    // Level 0 and its mipmaps into the bound texture: RGBA8, or one red channel.
    void Upload(const uint8_t* pixels, int width, int height, bool red);
    std::vector<uint8_t> mipScratch_[2];  // kept: an atlas that gains glyphs uploads again
    std::unordered_map<int32_t, Entry> textures_;
    // Keyed by atlas address; revisions are unique across atlases, so a new atlas at a freed
    // address never passes for the old one.
    std::unordered_map<const FontAtlas*, Entry> atlases_;
};

}  // namespace ec
