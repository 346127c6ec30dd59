/*
 * Turns TrueType bytes into one glyph texture and lays UTF-8 text out as quads that sample it.
 * `EnsureBuilt` reads the font file and passes its bytes to `Build`, which packs the glyphs,
 * records their boxes and advances and creates the texture. `Layout` then decodes text with
 * `NextCodepoint`, looks glyphs up with `Find` and moves a pen by their advances. A bake has to
 * succeed first: until then `built()` is false and `Layout` returns a zero size.
 */
#include "engine/render/BakedFont.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"

namespace ec {

// The path and the bake size are the registered inputs; glyphs, texture and metrics are derived
// from them by `Build`.
EC_ASSET(BakedFont, "BakedFont") {
    type.Field("file", &BakedFont::file);
    type.Field("atlasPixelSize", &BakedFont::atlasPixelSize);
}

namespace {
constexpr int kAtlasSize = 1024;
// `count` consecutive codepoints from `first`: {32, 95} covers 32 to 126.
struct Range {
    unsigned first, count;
};
// Printable ASCII, Latin-1 and the few symbols the game's labels use.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x20AC, 1}, {0x2022, 1}};
}  // namespace

// `i` must be below `s.size()`. The lead byte is consumed even when decoding fails, so a loop over
// the text moves forward on bad input. The bytes E2 80 A6 build up as 2, 0x80, 0x2026.
unsigned NextCodepoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = b(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    unsigned cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte stays unread, because it may be the start of the next character.
        if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (b(i++) & 0x3F);
    }
    return cp;
}

// Defined here because destroying a `unique_ptr<Texture>` needs the complete type, which the
// header only forward-declares.
BakedFont::BakedFont() = default;
BakedFont::~BakedFont() = default;

// Members are assigned after the last step that can fail, so a failed bake leaves earlier glyphs
// and texture in place.
bool BakedFont::Build(std::vector<unsigned char> ttf, std::string& error) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return error = "not a TrueType font", false;
    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr))
        return error = "cannot start the glyph atlas", false;
    std::vector<Glyph> glyphs;
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(r.count);
        if (!stbtt_PackFontRange(&pack, ttf.data(), 0, atlasPixelSize, static_cast<int>(r.first),
                                 static_cast<int>(r.count), chars.data())) {
            stbtt_PackEnd(&pack);
            return error = "the glyphs do not fit the atlas", false;
        }
        for (unsigned k = 0; k < r.count; ++k) {
            const auto& p = chars[k];
            glyphs.push_back({r.first + k, p.xoff, p.yoff, p.xoff2, p.yoff2,
                              static_cast<float>(p.x0) / kAtlasSize, static_cast<float>(p.y0) / kAtlasSize,
                              static_cast<float>(p.x1) / kAtlasSize, static_cast<float>(p.y1) / kAtlasSize,
                              p.xadvance});
        }
    }
    stbtt_PackEnd(&pack);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, atlasPixelSize);
    // Font units times `scale` give pixels; dividing by the bake size gives a fraction of the text
    // size. The font stores its descent as a negative number, hence the sign flip.
    ascent_ = static_cast<float>(asc) * scale / atlasPixelSize;
    descent_ = static_cast<float>(-desc) * scale / atlasPixelSize;

    std::vector<uint8_t> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    atlas_ = std::make_unique<Texture>();
    atlas_->SetName(name() + " atlas");
    atlas_->SetPixels(kAtlasSize, kAtlasSize, std::move(rgba));
    // `Find` does a binary search, and `kRanges` is not in codepoint order (0x2022 comes last).
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    glyphs_ = std::move(glyphs);
    return true;
}

// Does nothing once built. A failure is not remembered, so the next call reads the file again.
bool BakedFont::EnsureBuilt(std::string& error) {
    if (built()) return true;
    if (file.empty()) return error = "font '" + name() + "' has no file", false;
    std::ifstream in(file.absolute, std::ios::binary);
    if (!in) return error = "cannot read " + file.relative, false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!Build(std::move(bytes), error)) return error = file.relative + ": " + error, false;
    return true;
}

const BakedFont::Glyph* BakedFont::Find(unsigned cp) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                               [](const Glyph& g, unsigned c) { return g.codepoint < c; });
    return it != glyphs_.end() && it->codepoint == cp ? &*it : nullptr;
}

float BakedFont::LineWidth(std::string_view line, float scale) const {
    float w = 0.f;
    for (size_t i = 0; i < line.size();) {
        const Glyph* g = Find(NextCodepoint(line, i));
        if (!g) g = Find('?');
        if (g) w += g->advance * scale;
    }
    return w;
}

// `scale` assumes `atlasPixelSize` still has the value used for the bake. With 64 and a size of
// 0.5, one atlas pixel becomes 1/128 unit.
glm::vec2 BakedFont::Layout(std::string_view text, float size, Align align, std::vector<GlyphQuad>& out) const {
    if (!built()) return {0.f, 0.f};
    const float scale = size / atlasPixelSize;
    float widest = 0.f;
    int lines = 0;
    // `<=` lets empty text count as one line and a trailing newline open another: "ab\n" has two
    // lines.
    for (size_t start = 0; start <= text.size(); ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = LineWidth(line, scale);
        widest = std::max(widest, width);
        float x = align == Align::Left ? 0.f : align == Align::Center ? -width * 0.5f : -width;
        const float baseline = -static_cast<float>(lines) * size;
        for (size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) g = Find('?');
            if (!g) continue;
            // A glyph with an empty box, such as a space, adds no quad but still moves the pen.
            // Boxes have y down, so y1 gives the bottom edge and pairs with v1.
            if (g->x1 > g->x0)
                out.push_back({{x + g->x0 * scale, baseline - g->y1 * scale},
                               {x + g->x1 * scale, baseline - g->y0 * scale},
                               {g->u0, g->v1},
                               {g->u1, g->v0}});
            x += g->advance * scale;
        }
        start = end + 1;
    }
    return {widest, static_cast<float>(lines) * size};
}

glm::vec2 BakedFont::Measure(std::string_view text, float size) const {
    std::vector<GlyphQuad> ignored;
    return Layout(text, size, Align::Left, ignored);
}

// The static keeps ownership of the font. Loading is tried once; after a failure later calls
// return null without another attempt or log entry.
BakedFont* BakedFont::Default() {
    static std::unique_ptr<BakedFont> font;
    static bool tried = false;
    if (font || tried) return font.get();
    tried = true;
    auto f = std::make_unique<BakedFont>();
    f->SetName("DejaVuSans-Bold");
    const AssetDatabase* db = AssetDatabase::Current();
    const auto root = db && !db->root().empty() ? db->root() : FindContentFolder();
    std::string error = ResolveContentPath(root, "fonts/DejaVuSans-Bold.ttf", f->file.absolute);
    f->file.relative = "fonts/DejaVuSans-Bold.ttf";
    if (error.empty() && f->EnsureBuilt(error)) {
        font = std::move(f);
    } else {
        Log::Error("text: the default font cannot be loaded: " + error);
    }
    return font.get();
}

}  // namespace ec
