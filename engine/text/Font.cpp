/*
 * Makes a font's glyph atlas on first request and chooses the font for text that names none.
 * Default remembers its choice between calls and searches the asset database again only when its
 * checks say the choice may be out of date.
 */
#include "engine/text/Font.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_ASSET(Font, "Font") {
    type.Field("file", &Font::file);
    type.Field("bakeSize", &Font::bakeSize);
}

FontAtlas& Font::atlas() {
    // The atlas is kept even when loading fails, so the file is tried once. Changing file or
    // bakeSize after this has no effect.
    if (!atlas_) {
        atlas_ = std::make_unique<FontAtlas>(bakeSize > 0.f ? bakeSize : 64.f);
        if (!atlas_->LoadFile(file.absolute.empty() ? std::filesystem::path(file.relative)
                                                    : file.absolute))
            Log::Error("Font '" + name() + "': " + atlas_->error());
    }
    return *atlas_;
}

Font& Font::Default() {
    static const std::unique_ptr<Font> builtin = [] {
        auto f = std::make_unique<Font>();
        f->SetName("DejaVuSans-Bold");
        f->file.relative = "fonts/DejaVuSans-Bold.ttf";
        f->file.absolute = FindContentFolder() / f->file.relative;
        return f;
    }();
    // Looked up again only when the set of loaded assets changed.
    static AssetDatabase* cachedDb = nullptr;
    static size_t cachedCount = 0;
    static Font* cachedFont = nullptr;
    static std::shared_ptr<const Liveness> cachedLife;
    AssetDatabase* db = AssetDatabase::Current();
    const size_t count = db ? db->assets().size() : 0;
    // The life check catches a font that died while the database and its asset count stayed the
    // same. It reads the shared liveness record, never the font itself, which may be gone.
    if (db != cachedDb || count != cachedCount || (cachedFont && !cachedLife->alive)) {
        cachedDb = db;
        cachedCount = count;
        cachedFont = db ? db->FindFirstOfType<Font>() : nullptr;
        cachedLife = cachedFont ? cachedFont->liveness() : nullptr;
    }
    return cachedFont ? *cachedFont : *builtin;
}

}  // namespace ec
