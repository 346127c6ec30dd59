#pragma once

#include <cstdint>
#include <unordered_map>

namespace ec {

class FontAtlas;
class Texture;

// The GL copies of textures and font atlases, shared by the scene and UI passes. Images upload as
// RGBA8, atlases as one red channel of coverage; both with mipmaps, uploaded again when their
// version (revision for atlases) changes. Needs the renderer's GL context for its whole life.
class GpuTextures {
public:
    GpuTextures() = default;
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    // 0 when the image cannot be read (reported once, not retried until its pixels change).
    uint32_t Get(Texture& texture);
    uint32_t Get(const FontAtlas& atlas);

private:
    struct Entry {
        uint32_t id = 0;
        uint64_t version = 0;
        bool failed = false;
    };
    std::unordered_map<int32_t, Entry> textures_;
    // Keyed by atlas address; revisions are unique across atlases, so a new atlas at a freed
    // address never passes for the old one.
    std::unordered_map<const FontAtlas*, Entry> atlases_;
};

}  // namespace ec
