/*
 * Keeps one cache entry per texture or atlas and brings its GL copy up to date when a caller asks
 * for it. Both Get calls compare the stored version with the source's and, on a difference, upload
 * again under the same GL name. Render targets are compared by size instead, and Framebuffer goes
 * through Get first, so a resize drops the old framebuffer before a new one is made. An upload
 * leaves its texture bound on the active unit while a cache hit binds nothing, so callers must
 * bind the returned name themselves.
 */
#include "engine/render/GpuTextures.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Texture.h"
#include "engine/text/FontAtlas.h"

namespace ec {

namespace {
// A power of two has a single bit set, so clearing the lowest bit leaves zero: 8 & 7 is 0, but 12
// & 11 is 8.
bool PowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Acts on the bound texture. The smooth minifying filter reads mipmaps, and GL treats a texture
// with missing levels as incomplete, so it relies on the full chain Upload makes.
void SetFilters(bool smooth) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

// Odd sides round down: 5 texels become 2 and the fifth is dropped. For a 2 x 2 block of 10, 13
// over 20, 20 the rows give 12 and 20, and the result is 16. `out` must not be the buffer behind
// `src`, since it is resized before the reading starts.
void GpuTextures::HalveImage(const uint8_t* src, int width, int height, int channels,
                             std::vector<uint8_t>& out) {
    const int w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
    out.resize(size_t(w) * size_t(h) * size_t(channels));
    const size_t rowBytes = size_t(width) * size_t(channels);
    for (int y = 0; y < h; ++y) {
        // A side of one texel averages along the other side only.
        const uint8_t* row0 = src + size_t(2 * y < height ? 2 * y : 0) * rowBytes;
        const uint8_t* row1 = src + size_t(2 * y + 1 < height ? 2 * y + 1 : height - 1) * rowBytes;
        uint8_t* dst = out.data() + size_t(y) * size_t(w) * size_t(channels);
        for (int x = 0; x < w; ++x) {
            const size_t a = size_t(2 * x) * size_t(channels);
            const size_t b = size_t(2 * x + 1 < width ? 2 * x + 1 : width - 1) * size_t(channels);
            for (int c = 0; c < channels; ++c) {
                // Across, then down, each halving rounded up at .5: a linear filter's steps.
                const int top = (row0[a + size_t(c)] + row0[b + size_t(c)] + 1) >> 1;
                const int bottom = (row1[a + size_t(c)] + row1[b + size_t(c)] + 1) >> 1;
                dst[size_t(x) * size_t(channels) + size_t(c)] =
                    static_cast<uint8_t>((top + bottom + 1) >> 1);
            }
        }
    }
}

void GpuTextures::Upload(const uint8_t* pixels, int width, int height, bool red) {
    const GLint internal = red ? GL_R8 : GL_RGBA8;
    const GLenum format = red ? GL_RED : GL_RGBA;
    const int channels = red ? 1 : 4;
    // Rows are tightly packed. Under the default alignment of 4, a one-channel level 2 texels wide
    // would be read as if each row took 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (!PowerOfTwo(width) || !PowerOfTwo(height)) {
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        // Sides of powers of two: each level is made from the one above, 2 x 2 texels to one, as
        // the driver makes it. Made here because software GL builds a shader pipeline for
        // glGenerateMipmap: about 50 ms of the first frame, for the font atlas.
        const uint8_t* level = pixels;
        // An 8 x 2 image gets levels of 4 x 1, 2 x 1 and 1 x 1. The two scratch buffers alternate
        // because each level is read from the buffer the previous pass filled.
        for (int i = 1; width > 1 || height > 1; ++i) {
            std::vector<uint8_t>& next = mipScratch_[i % 2];
            HalveImage(level, width, height, channels, next);
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
            glTexImage2D(GL_TEXTURE_2D, i, internal, width, height, 0, format, GL_UNSIGNED_BYTE,
                         next.data());
            level = next.data();
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

GpuTextures::~GpuTextures() {
    // Plain images hold 0 as framebuffer and depth, which GL's delete calls ignore.
    for (auto& [key, e] : textures_) {
        glDeleteTextures(1, &e.id);
        glDeleteFramebuffers(1, &e.framebuffer);
        glDeleteRenderbuffers(1, &e.depth);
    }
    for (auto& [key, e] : atlases_) glDeleteTextures(1, &e.id);
}

uint32_t GpuTextures::Get(Texture& texture) {
    Entry& g = textures_[texture.GetInstanceID()];
    if (texture.isRenderTarget()) return GetRenderTarget(texture, g);
    // The id is tested too, so a new entry, whose version starts at 0, never passes for an
    // uploaded one.
    if (g.id && g.version == texture.version()) return g.id;
    if (g.failed && g.version == texture.version()) return 0;
    std::string error;
    if (!texture.EnsureLoaded(error)) {
        Log::Error("renderer: " + error);
        g.failed = true;
        g.version = texture.version();
        return 0;
    }
    g.failed = false;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    Upload(texture.pixels().data(), texture.width(), texture.height(), false);
    SetFilters(texture.smooth);
    g.version = texture.version();
    return g.id;
}

uint32_t GpuTextures::GetRenderTarget(Texture& target, Entry& g) {
    // Only the size matters here: the pixels come from a camera, not from the texture's own data.
    if (g.id && g.width == target.width() && g.height == target.height()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Cleared to transparent: desktop GL leaves new storage undefined, and an image may show the
    // target before its camera first draws.
    const std::vector<uint8_t> clear(
        static_cast<size_t>(target.width()) * static_cast<size_t>(target.height()) * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width(), target.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, clear.data());
    // No mipmaps: the camera redraws the texture every frame.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, target.smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, target.smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.width = target.width();
    g.height = target.height();
    // The framebuffer is remade for the new storage.
    glDeleteFramebuffers(1, &g.framebuffer);
    glDeleteRenderbuffers(1, &g.depth);
    g.framebuffer = g.depth = 0;
    // A new size gets a fresh try, even when the driver refused the previous one.
    g.failed = false;
    return g.id;
}

uint32_t GpuTextures::Framebuffer(Texture& target) {
    if (!target.isRenderTarget()) return 0;
    // Must run before the framebuffer is tested, since on a size change it replaces the storage
    // and zeroes that field.
    const uint32_t colour = Get(target);
    Entry& g = textures_[target.GetInstanceID()];
    if (g.framebuffer) return g.framebuffer;
    if (g.failed) return 0;
    // Put back below before the status is examined, so the caller's drawing target survives both
    // success and failure.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
    glGenFramebuffers(1, &g.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer: render target '" + target.name() +
                   "' is not usable (framebuffer status " + std::to_string(status) + ")");
        glDeleteFramebuffers(1, &g.framebuffer);
        glDeleteRenderbuffers(1, &g.depth);
        g.framebuffer = g.depth = 0;
        // Stops further attempts until GetRenderTarget sees another size.
        g.failed = true;
        return 0;
    }
    return g.framebuffer;
}

// A changed atlas is uploaded whole, not just its new glyphs, and keeps its GL name.
uint32_t GpuTextures::Get(const FontAtlas& atlas) {
    Entry& g = atlases_[&atlas];
    if (g.id && g.version == atlas.revision()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    Upload(atlas.pixels().data(), atlas.width(), atlas.height(), true);
    SetFilters(true);
    g.version = atlas.revision();
    return g.id;
}

}  // namespace ec
