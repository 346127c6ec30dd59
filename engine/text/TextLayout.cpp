/*
 * Turns a UTF-8 string into positioned glyphs in two passes over one decoded codepoint buffer. The
 * first pass asks for one line range at a time and stores pens relative to the line's start; the
 * second, once the widest line and the block height are known, shifts those pens into the box.
 * Line breaking and placement add up advances and kerning separately, so a change to one sum must
 * be made in the other too. Measuring runs the same path on a temporary layout, so its result
 * agrees with a real build.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ec {

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    constexpr uint32_t kReplacement = 0xFFFD;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0, minimum = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the smallest codepoint that
        // needs that length; the minimum exposes overlong forms later.
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1Fu, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0Fu, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07u, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // A broken sequence stops at the offending byte, which is then decoded afresh: E2 82
            // 41 gives one U+FFFD, then 'A'.
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3Fu);
        }
        // Complete but illegal sequences (overlong, surrogate, beyond Unicode) are consumed whole:
        // C0 80 decodes to 0, below 0x80, and yields one U+FFFD for both bytes.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        out.push_back(cp);
        i = j;
    }
}

// Returns the exclusive end of the line and sets `next` to the start of the following one; what
// lies between, a newline or the breaking space, belongs to neither.
size_t TextLayout::FindLineEnd(FontAtlas& font, size_t start, float size, float maxWidth, bool wrap,
                               size_t& next) const {
    const float scale = size / font.bakeSize();
    const size_t n = codepoints_.size();
    float pen = 0.f;
    const Glyph* prev = nullptr;
    size_t lastSpace = std::string_view::npos;
    for (size_t i = start; i < n; ++i) {
        const uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            next = i + 1;
            return i;
        }
        const Glyph& g = font.GetGlyph(cp);
        const float advance = g.advance * scale + (prev ? font.Kerning(*prev, g, size) : 0.f);
        // A space never triggers a break, so trailing spaces may hang over the edge. `i > start`
        // keeps at least one codepoint per line, without which a box narrower than a letter would
        // loop forever. The tolerance absorbs rounding when text fits exactly.
        if (wrap && cp != ' ' && i > start && pen + advance > maxWidth + 1e-3f) {
            if (lastSpace != std::string_view::npos) {
                next = lastSpace + 1;
                while (next < n && codepoints_[next] == ' ') ++next;
                return lastSpace;
            }
            next = i;
            return i;
        }
        if (cp == ' ') lastSpace = i;
        pen += advance;
        prev = &g;
    }
    next = n;
    return n;
}

void TextLayout::Build(FontAtlas& font, std::string_view utf8, const TextSettings& settings,
                       glm::vec2 box) {
    codepoints_.clear();
    glyphs_.clear();
    lines_.clear();
    size_ = {0.f, 0.f};
    DecodeUtf8(utf8, codepoints_);
    if (codepoints_.empty() || settings.size <= 0.f) return;

    const float size = settings.size;
    const float scale = size / font.bakeSize();
    const float maxWidth = std::max(box.x, 0.f);
    const size_t n = codepoints_.size();

    // Pass 1: glyphs and widths per line, pens relative to the line start.
    size_t start = 0;
    while (true) {
        size_t next = n;
        const size_t end = FindLineEnd(font, start, size, maxWidth, settings.wrap, next);
        TextLine line;
        line.firstGlyph = static_cast<uint32_t>(glyphs_.size());
        float pen = 0.f;
        const Glyph* prev = nullptr;
        for (size_t i = start; i < end; ++i) {
            const Glyph& g = font.GetGlyph(codepoints_[i]);
            if (prev) pen += font.Kerning(*prev, g, size);
            // Points into the font's glyph storage, so the font must outlive these results.
            if (g.visible) glyphs_.push_back({&g, {pen, 0.f}});
            pen += g.advance * scale;
            // Spaces move the pen but widen the line only once a later non-space follows.
            if (codepoints_[i] != ' ') line.width = pen;
            prev = &g;
        }
        line.glyphCount = static_cast<uint32_t>(glyphs_.size()) - line.firstGlyph;
        lines_.push_back(line);
        if (next >= n) {
            // Text ending in a newline ends with an empty line.
            if (end < n && codepoints_[end] == '\n')
                lines_.push_back({static_cast<uint32_t>(glyphs_.size()), 0, 0.f, 0.f});
            break;
        }
        start = next;
    }

    // Pass 2: alignment.
    const float ascent = font.Ascent(size);
    const float lineHeight = font.LineHeight(size) * settings.lineSpacing;
    // Line spacing applies only between baselines. With metrics 0.8, -0.2 and 0, size 32 and two
    // lines: 32 + 25.6 + 6.4 = 64.
    const float blockHeight = float(lines_.size() - 1) * lineHeight + ascent - font.Descent(size);
    float widest = 0.f;
    for (auto& l : lines_) widest = std::max(widest, l.width);
    size_ = {widest, blockHeight};

    const int align = static_cast<int>(settings.align);
    // Relies on TextAlign listing rows of three: MiddleRight is 5, so column 2, row 1.
    const int column = align % 3, row = align / 3;
    float top = box.y;
    // Box height 100 and block 64 put the top at 82, leaving 18 above and below.
    if (row == 1) top = (box.y + blockHeight) * 0.5f;
    if (row == 2) top = blockHeight;
    for (size_t li = 0; li < lines_.size(); ++li) {
        TextLine& l = lines_[li];
        l.baseline = top - ascent - float(li) * lineHeight;
        float x = 0.f;
        if (column == 1) x = (box.x - l.width) * 0.5f;
        if (column == 2) x = box.x - l.width;
        for (uint32_t g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
            // Added, not assigned, because pass 1 left the offset within the line here.
            glyphs_[g].pen.x += x;
            glyphs_[g].pen.y = l.baseline;
        }
    }
}

glm::vec2 MeasureText(FontAtlas& font, std::string_view utf8, float size, float maxWidth) {
    TextLayout layout;
    TextSettings s;
    s.size = size;
    s.wrap = std::isfinite(maxWidth);
    // Without wrapping the box width affects only alignment, which size() ignores, so 0 will do.
    layout.Build(font, utf8, s, {s.wrap ? maxWidth : 0.f, 0.f});
    return layout.size();
}

}  // namespace ec
