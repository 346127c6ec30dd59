#include "engine/text/Font.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_ASSET(Font, "Font") {
    type.Field("file", &Font::file);
    type.Field("bakeSize", &Font::bakeSize);
}

FontAtlas& Font::atlas() {
    if (!atlas_) {
        atlas_ = std::make_unique<FontAtlas>(bakeSize > 0.f ? bakeSize : 64.f);
        if (!atlas_->LoadFile(file.absolute.empty() ? std::filesystem::path(file.relative)
                                                    : file.absolute))
            Log::Error("Font '" + name() + "': " + atlas_->error());
    }
    return *atlas_;
}

}  // namespace ec
