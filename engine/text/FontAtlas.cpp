/*
 * Keeps a square single-channel bitmap and bakes TrueType glyphs into it on demand. GetGlyph looks
 * in its caches first; on a miss Bake reads the metrics, Reserve finds room, and drawing the
 * bitmap gives the atlas a new revision, which marks earlier copies as stale. Load the font before
 * asking for glyphs, because one baked without a font is cached as blank. Vertical metrics and
 * kerning are stored in ems, while glyph advances and boxes are in pixels at the bake size.
 */
#include "engine/text/FontAtlas.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_truetype.h>

namespace ec {

namespace {
constexpr int kPad = 1;  // clear border kept around every glyph bitmap
constexpr int kGap = 1;  // extra space between neighbours

// Revisions are numbered across all atlases, so a renderer keying its copies by atlas address
// cannot mistake a new atlas for a freed one.
uint64_t NextRevision() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

// The stb font info points into `data` instead of copying it, so the bytes must live as long as
// the info does.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float bakeScale = 1.f;  // font units -> pixels at the bake size
    float emScale = 1.f;    // font units -> ems
};

FontAtlas::FontAtlas(float bakeSize)
    : bakeSize_(bakeSize), pixels_(size_t(kSize) * kSize, 0), revision_(NextRevision()) {
    // The white block that shapes sample.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels_[size_t(y) * kSize + size_t(x)] = 255;
    // The first glyph goes right of the white block, at x = 5.
    cursorX_ = 4 + kGap;
}

// Defined here because Face is complete only in this file, and deleting it needs the full type.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::loaded() const {
    return face_ != nullptr;
}

bool FontAtlas::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error_ = "cannot open font file '" + file.string() + "'";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (!LoadMemory(std::move(data))) {
        error_ += " ('" + file.string() + "')";
        return false;
    }
    return true;
}

bool FontAtlas::LoadMemory(std::vector<unsigned char> data) {
    auto face = std::make_unique<Face>();
    face->data = std::move(data);
    // stb_truetype is given no length, so an empty buffer must not reach it; -1 sends it down the
    // failure path instead.
    const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        error_ = "not a TrueType font";
        return false;
    }
    face->bakeScale = stbtt_ScaleForMappingEmToPixels(&face->info, bakeSize_);
    // Divides the bake size back out: at 64 pixels and 2048 units per em, bakeScale is 0.03125 and
    // emScale is 1/2048.
    face->emScale = face->bakeScale / bakeSize_;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    ascent_ = float(ascent) * face->emScale;
    descent_ = float(descent) * face->emScale;
    lineGap_ = float(gap) * face->emScale;
    // Installed only after parsing succeeded, so a failed load leaves an earlier face and its
    // metrics in place.
    face_ = std::move(face);
    error_.clear();
    return true;
}

bool FontAtlas::Reserve(int w, int h, int& x, int& y) {
    if (w > kSize || h > kSize) return false;
    // Glyphs fill rows from left to right. One that does not fit in the width closes the row for
    // good, and the next row starts below the tallest glyph: after a row 20 high, 21 further down.
    if (cursorX_ + w > kSize) {
        cursorX_ = 0;
        cursorY_ += rowHeight_ + kGap;
        rowHeight_ = 0;
    }
    // Fails without claiming space, so a shorter glyph may still fit on this row later.
    if (cursorY_ + h > kSize) return false;
    x = cursorX_;
    y = cursorY_;
    cursorX_ += w + kGap;
    if (h > rowHeight_) rowHeight_ = h;
    return true;
}

Glyph FontAtlas::Bake(uint32_t codepoint) {
    Glyph g;
    g.codepoint = codepoint;
    if (!face_) return g;
    stbtt_fontinfo& info = face_->info;
    g.index = stbtt_FindGlyphIndex(&info, int(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, g.index, &advance, &bearing);
    g.advance = float(advance) * face_->bakeScale;
    // Blanks such as the space keep their advance but take no room in the atlas.
    if (stbtt_IsGlyphEmpty(&info, g.index)) return g;

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box, y down
    const float s = face_->bakeScale;
    stbtt_GetGlyphBitmapBox(&info, g.index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return g;
    int ax = 0, ay = 0;
    // When the atlas is full the glyph stays invisible but keeps its advance, so the text's
    // spacing holds. GetGlyph caches that result, so the glyph is not tried again.
    if (!Reserve(w + 2 * kPad, h + 2 * kPad, ax, ay)) {
        ++dropped_;
        return g;
    }
    // With kSize as the stride, stb draws straight into the atlas. The start is inset by kPad,
    // which leaves the border at the zero the constructor wrote.
    stbtt_MakeGlyphBitmap(&info, &pixels_[size_t(ay + kPad) * kSize + size_t(ax + kPad)], w, h,
                          kSize, s, s, g.index);
    revision_ = NextRevision();
    // The quad includes the clear border, so scaled-up text keeps its soft edge.
    g.box = {float(x0 - kPad), float(-y1 - kPad), float(x1 + kPad), float(-y0 + kPad)};
    // Box and uv both run left, bottom, right, top. Bitmap rows run downwards, so y changes sign:
    // y0 = -40 and y1 = 10 give a quad from -11 to 41, and its bottom edge takes the larger v.
    const float inv = 1.f / float(kSize);
    g.uv = {float(ax) * inv, float(ay + h + 2 * kPad) * inv, float(ax + w + 2 * kPad) * inv,
            float(ay) * inv};
    g.visible = true;
    return g;
}

const Glyph& FontAtlas::GetGlyph(uint32_t codepoint) {
    if (codepoint < 256 && latin_[codepoint]) return *latin_[codepoint];
    auto it = glyphs_.find(codepoint);
    if (it == glyphs_.end()) it = glyphs_.emplace(codepoint, Bake(codepoint)).first;
    // latin_ points into glyphs_, which relies on the map keeping its elements in place as it
    // grows, as the standard maps do.
    if (codepoint < 256) latin_[codepoint] = &it->second;
    return it->second;
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right, float size) {
    // Index 0 is the font's missing glyph, which gets no kerning.
    if (!face_ || left.index == 0 || right.index == 0) return 0.f;
    // Most text is ASCII: a flat table spares the hashing.
    if (left.codepoint < 128 && right.codepoint < 128) {
        if (asciiKerning_.empty())
            asciiKerning_.assign(128 * 128, std::numeric_limits<float>::quiet_NaN());
        // NaN marks a pair not looked up yet, since 0 is a real kerning value. The left glyph
        // picks the row: 'A' (65) before 'V' (86) sits at 65 * 128 + 86 = 8406.
        float& k = asciiKerning_[left.codepoint * 128 + right.codepoint];
        if (std::isnan(k))
            k = float(stbtt_GetGlyphKernAdvance(&face_->info, left.index, right.index)) *
                face_->emScale;
        return k * size;
    }
    // The left index fills the high half, so the pairs (3, 5) and (5, 3) get different keys.
    const uint64_t key = (uint64_t(uint32_t(left.index)) << 32) | uint32_t(right.index);
    auto it = kerning_.find(key);
    if (it == kerning_.end()) {
        const int k = stbtt_GetGlyphKernAdvance(&face_->info, left.index, right.index);
        it = kerning_.emplace(key, float(k) * face_->emScale).first;
    }
    // The cached value is per em, so one entry serves every size: -0.05 at size 40 gives -2.
    return it->second * size;
}

}  // namespace ec
