#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

// An image: a file of the content folder, or pixels made by code (the font atlas). The CPU copy is
// decoded on first use; the renderer uploads it and uploads again whenever `version` changes.
class Texture final : public Asset {
public:
    ContentPath file;
    bool smooth = true;  // linear filtering, else nearest

    // Decodes `file` into RGBA8 once. False with a reason when it cannot.
    bool EnsureLoaded(std::string& error);
    bool loaded() const { return !pixels_.empty(); }

    // Replaces the pixels (RGBA8, the first row at texture coordinate v = 0).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint32_t version() const { return version_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 0;
};

}  // namespace ec
