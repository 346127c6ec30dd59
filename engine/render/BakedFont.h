#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Asset.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

class Texture;

// A TrueType font baked once into a glyph atlas (white, coverage in alpha) shared by world text and
// the UI. Layout works in units of the requested size: a line is `size` tall, y grows upwards and
// the first baseline sits at y = 0.
class BakedFont final : public Asset {
public:
    BakedFont();
    ~BakedFont() override;

    ContentPath file;
    float atlasPixelSize = 64.f;

    // Reads and bakes the font file once. False with a reason.
    bool EnsureBuilt(std::string& error);
    // Bakes from font file bytes (what EnsureBuilt reads).
    bool Build(std::vector<unsigned char> ttf, std::string& error);
    bool built() const { return !glyphs_.empty(); }
    Texture* atlas() const { return atlas_.get(); }

    struct GlyphQuad {
        glm::vec2 p0, p1;    // bottom-left and top-right corners
        glm::vec2 uv0, uv1;  // atlas coordinates of those corners
    };
    enum class Align { Left, Center, Right };
    // Appends one quad per visible glyph of the UTF-8 text ('\n' breaks lines); unknown characters
    // show as '?'. Returns the size of the block (widest line, lines × size). Lines are aligned
    // horizontally about x = 0 as asked.
    glm::vec2 Layout(std::string_view text, float size, Align align, std::vector<GlyphQuad>& out) const;
    glm::vec2 Measure(std::string_view text, float size) const;
    // Distance from the baseline to the top of capitals and to the bottom of descenders, per size.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }

    // The shipped DejaVu Sans Bold from the content folder; null (and logged once) when missing.
    static BakedFont* Default();

private:
    struct Glyph {
        unsigned codepoint;
        float x0, y0, x1, y1;  // pixel box relative to the pen, y down
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* Find(unsigned codepoint) const;
    float LineWidth(std::string_view line, float scale) const;

    std::vector<Glyph> glyphs_;  // sorted by codepoint
    std::unique_ptr<Texture> atlas_;
    float ascent_ = 0.8f, descent_ = 0.2f;
};

// Decodes UTF-8, one codepoint at a time; malformed bytes give U+FFFD.
unsigned NextCodepoint(std::string_view text, size_t& i);

}  // namespace ec
