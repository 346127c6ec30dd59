#include "engine/render/GpuTextures.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Texture.h"
#include "engine/text/FontAtlas.h"

namespace ec {

namespace {
void SetFilters(bool smooth) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

GpuTextures::~GpuTextures() {
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.id);
    for (auto& [key, e] : atlases_) glDeleteTextures(1, &e.id);
}

uint32_t GpuTextures::Get(Texture& texture) {
    Entry& g = textures_[texture.GetInstanceID()];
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    SetFilters(texture.smooth);
    g.version = texture.version();
    return g.id;
}

uint32_t GpuTextures::Get(const FontAtlas& atlas) {
    Entry& g = atlases_[&atlas];
    if (g.id && g.version == atlas.revision()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    SetFilters(true);
    g.version = atlas.revision();
    return g.id;
}

}  // namespace ec
