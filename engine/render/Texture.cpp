/*
 * Registers the texture's content fields and fills its CPU pixels, decoded from the image file on
 * demand or handed in by code; both ways end in SetPixels, whose version bump tells the renderer
 * to upload again.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include <stb_image.h>

#include "engine/reflect/Codec.h"

namespace ec {

EC_ASSET(Texture, "Texture") {
    type.Field("file", &Texture::file);
    type.Field("smooth", &Texture::smooth);
    type.Field("renderTarget", &Texture::renderTarget);
}

bool Texture::EnsureLoaded(std::string& error) {
    if (loaded()) return true;
    if (file.empty()) {
        error = "texture '" + name() + "' has no file and no pixels";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument forces four channels, so a grey or RGB file also yields w * h * 4 bytes.
    unsigned char* data = stbi_load(file.absolute.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = file.relative + ": " +
                (stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
        return false;
    }
    // Image files run from the top row; texture coordinates start at the bottom.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Bytes per row; with h = 4, target row 0 is copied from source row 3.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(data + static_cast<size_t>(h - 1 - y) * row, row,
                    rgba.data() + static_cast<size_t>(y) * row);
    SetPixels(w, h, std::move(rgba));
    stbi_image_free(data);
    return true;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

}  // namespace ec
