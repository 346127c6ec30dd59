#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/reflect/Codec.h"
#include "engine/text/FontAtlas.h"

namespace ec {

// Where a block of text sits in its box: vertical part (upper, middle, lower), then horizontal.
enum class TextAlign : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    float size = 32.f;  // pixels per em
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;         // break lines at spaces (or inside a word too long for a line)
    float lineSpacing = 1.f;  // multiple of the font's line height
};

// A glyph with ink, placed: `pen` is its origin on the baseline, in the box's space.
struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    glm::vec2 pen{0.f};
};

struct TextLine {
    uint32_t firstGlyph = 0;  // into glyphs()
    uint32_t glyphCount = 0;
    float width = 0.f;     // without trailing spaces
    float baseline = 0.f;  // y in the box's space
};

// Lays UTF-8 text out in a box whose lower-left corner is the origin (y up). Lines end at '\n'
// and, with wrapping, before the word that would cross the box's width; a word wider than the
// whole box is broken between letters. Trailing spaces do not count towards a line's width.
// Invalid UTF-8 bytes show as U+FFFD. The object keeps its buffers between builds, so laying out
// text of a similar length again does not allocate.
class TextLayout {
public:
    void Build(FontAtlas& font, std::string_view utf8, const TextSettings& settings, glm::vec2 box);

    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    // Width of the widest line and height from the first line's ascent to the last one's descent.
    glm::vec2 size() const { return size_; }

private:
    size_t FindLineEnd(FontAtlas& font, size_t start, float size, float maxWidth, bool wrap,
                       size_t& next) const;

    std::vector<uint32_t> codepoints_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<TextLine> lines_;
    glm::vec2 size_{0.f};
};

// Size of `utf8` laid out at `size` pixels per em, wrapped at `maxWidth` (no wrapping if infinite).
glm::vec2 MeasureText(FontAtlas& font, std::string_view utf8, float size,
                      float maxWidth = std::numeric_limits<float>::infinity());

// Appends the codepoints of `utf8` to `out`; bytes that are not valid UTF-8 become U+FFFD.
void DecodeUtf8(std::string_view utf8, std::vector<uint32_t>& out);

}  // namespace ec

EC_ENUM(ec::TextAlign, {"UpperLeft", ec::TextAlign::UpperLeft},
        {"UpperCenter", ec::TextAlign::UpperCenter}, {"UpperRight", ec::TextAlign::UpperRight},
        {"MiddleLeft", ec::TextAlign::MiddleLeft}, {"MiddleCenter", ec::TextAlign::MiddleCenter},
        {"MiddleRight", ec::TextAlign::MiddleRight}, {"LowerLeft", ec::TextAlign::LowerLeft},
        {"LowerCenter", ec::TextAlign::LowerCenter}, {"LowerRight", ec::TextAlign::LowerRight});
