#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace ec {

// One glyph of a font atlas. Sizes are in pixels at the atlas's bake size; scale them by
// size / bakeSize() for text of another size.
struct Glyph {
    uint32_t codepoint = 0;
    int index = 0;         // glyph index in the font (0: the font's missing-glyph shape)
    float advance = 0.f;   // pen advance
    glm::vec4 box{0.f};    // quad corners relative to the pen on the baseline, y up: x0, y0, x1, y1
    glm::vec4 uv{0.f};     // atlas coordinates of those corners: u0, v(y0), u1, v(y1)
    bool visible = false;  // has ink (a space has none)
};

// A TrueType font and the single-channel coverage atlas its glyphs are rasterised into.
//
// Scheme: every glyph is rasterised once, at one bake size (64 px per em by default), the first
// time text asks for it; text of any other size scales those quads. The atlas is one fixed
// 1024×1024 bitmap (about 400 Latin glyphs at 64 px); each glyph keeps a one-pixel clear border so
// bilinear sampling at other scales does not bleed. A renderer should upload it with mipmaps (text
// much smaller than the bake size then stays smooth) and re-upload whenever revision() changes.
// A small block of full coverage in one corner (whiteUV) lets plain shapes share the atlas
// texture with text, so a screen of panels and labels draws in one batch.
class FontAtlas {
public:
    static constexpr int kSize = 1024;

    explicit FontAtlas(float bakeSize = 64.f);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False (and error() says why) when the file cannot be read or is not a font. The atlas is
    // usable without a font: it then only holds the white block and every glyph is empty.
    bool LoadFile(const std::filesystem::path& file);
    bool LoadMemory(std::vector<unsigned char> data);
    bool loaded() const;
    const std::string& error() const { return error_; }

    float bakeSize() const { return bakeSize_; }
    // Vertical metrics for text of `size` pixels per em; descent is negative (below the baseline).
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }

    // Rasterises the glyph on first use. Codepoints the font lacks give its missing-glyph shape.
    // The reference stays valid for the atlas's lifetime.
    const Glyph& GetGlyph(uint32_t codepoint);
    // Extra advance between two glyphs for text of `size` pixels per em.
    float Kerning(const Glyph& left, const Glyph& right, float size);

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int width() const { return kSize; }
    int height() const { return kSize; }
    // Changes whenever pixels change; never the same for two atlases.
    uint64_t revision() const { return revision_; }
    glm::vec2 whiteUV() const { return {2.f / kSize, 2.f / kSize}; }
    // Glyphs that did not fit in the atlas (drawn as nothing).
    int droppedGlyphs() const { return dropped_; }

private:
    struct Face;
    Glyph Bake(uint32_t codepoint);
    bool Reserve(int w, int h, int& x, int& y);

    float bakeSize_;
    std::unique_ptr<Face> face_;
    std::string error_;
    // Vertical metrics per pixel of em size.
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.f;
    std::vector<uint8_t> pixels_;
    uint64_t revision_;
    int cursorX_ = 0, cursorY_ = 0, rowHeight_ = 0;
    int dropped_ = 0;
    const Glyph* latin_[256] = {};
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;  // per pair of glyph indices, in em units
    std::vector<float>
        asciiKerning_;  // the same for pairs of ASCII letters; NaN: not looked up yet
};

}  // namespace ec
