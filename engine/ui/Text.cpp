/*
 * Turns a string into textured quads, one per placed glyph, with four more behind each when
 * outlined. InputsChanged compares the current fields with those of the last build and drops the
 * cached layout when one that affects placement differs. BuildMesh then lays the text out again
 * only if that cache is invalid or the box size changed, and emits vertices from it. InputsChanged
 * has to run first, since BuildMesh takes the atlas it recorded.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/Codec.h"
#include "engine/text/Font.h"
#include "engine/ui/UiSystem.h"

namespace ec {

EC_COMPONENT(Text, "Text") {
    type.Inherits<Graphic>();
    type.Field("text", &Text::text);
    type.Field("font", &Text::font);
    type.Field("fontSize", &Text::fontSize);
    type.Field("alignment", &Text::alignment);
    type.Field("wrap", &Text::wrap);
    type.Field("lineSpacing", &Text::lineSpacing);
    type.Field("outlineColor", &Text::outlineColor);
    type.Field("outlineWidth", &Text::outlineWidth);
}

// Null when there is neither a font nor a current UI; PreferredSize then returns zero and
// BuildMesh emits nothing.
FontAtlas* Text::atlas() const {
    if (font) return &font->atlas();
    UiSystem* ui = UiSystem::Current();
    return ui ? &ui->defaultAtlas() : nullptr;
}

glm::vec2 Text::PreferredSize(float maxWidth) const {
    FontAtlas* a = atlas();
    return a ? MeasureText(*a, text, fontSize, maxWidth) : glm::vec2(0.f);
}

bool Text::InputsChanged() {
    const Inputs now{atlas(), fontSize, alignment, wrap, lineSpacing, outlineColor, outlineWidth};
    // Both copies blank the outline fields, so comparing them tests only what moves glyphs.
    const Inputs layoutPart{now.atlas, now.fontSize, now.alignment, now.wrap, now.lineSpacing,
                            {},        0.f};
    const Inputs builtLayoutPart{
        built_.atlas, built_.fontSize, built_.alignment, built_.wrap, built_.lineSpacing, {}, 0.f};
    const bool relayout = !(layoutPart == builtLayoutPart) || text != builtText_;
    const bool changed = relayout || !(now == built_);
    if (changed) {
        built_ = now;
        builtText_ = text;
        // Can only clear the flag: a layout already invalid stays so after a mere colour change,
        // until BuildMesh rebuilds it.
        layoutValid_ = layoutValid_ && !relayout;
    }
    return changed;
}

void Text::BuildMesh(UiMesh& out, const UiRect& rect, float /*pixelSize*/) {
    FontAtlas* a = built_.atlas;
    if (!a) return;
    out.texture.atlas = a;
    TextSettings settings;
    settings.size = fontSize;
    settings.align = alignment;
    settings.wrap = wrap;
    settings.lineSpacing = lineSpacing;
    // A change of colour or outline only re-emits the quads.
    if (!layoutValid_ || layoutBox_ != rect.size) {
        layout_.Build(*a, text, settings, rect.size);
        layoutBox_ = rect.size;
        layoutValid_ = true;
    }

    // Glyph boxes are in the atlas's baked size: with a bake size of 64, text of size 32 uses a
    // scale of 0.5.
    const float scale = fontSize / a->bakeSize();
    const bool outlined = outlineWidth > 0.f && outlineColor.a > 0.f;
    // Buffers are sized exactly up front because emit writes through raw pointers. Ten outlined
    // glyphs need 50 quads, so 200 vertices and 300 indices.
    const size_t quads = layout_.glyphs().size() * (outlined ? 5u : 1u);
    out.vertices.resize(quads * 4);
    out.indices.resize(quads * 6);
    UiVertex* v = out.vertices.data();
    uint32_t* idx = out.indices.data();
    uint32_t base = 0;
    // The write pointers and base carry on from one call to the next, so the passes fill the
    // buffers back to back.
    auto emit = [&](glm::vec2 offset, uint32_t col) {
        for (const PlacedGlyph& pg : layout_.glyphs()) {
            const Glyph& g = *pg.glyph;
            const glm::vec2 o = rect.min + pg.pen + offset;
            const glm::vec2 p0 = o + glm::vec2(g.box.x, g.box.y) * scale;
            const glm::vec2 p1 = o + glm::vec2(g.box.z, g.box.w) * scale;
            *v++ = {p0, {g.uv.x, g.uv.y}, col};
            *v++ = {{p0.x, p1.y}, {g.uv.x, g.uv.w}, col};
            *v++ = {p1, {g.uv.z, g.uv.w}, col};
            *v++ = {{p1.x, p0.y}, {g.uv.z, g.uv.y}, col};
            // Corners run lower-left, upper-left, upper-right, lower-right; the two triangles
            // share the diagonal from corner 0 to corner 2.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) *idx++ = base + i;
            base += 4;
        }
    };
    if (outlined) {
        // Four diagonal copies behind the text: as thick as the width along the axes and a
        // little thicker on the diagonals, for half the geometry of eight.
        const Color oc(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a);
        const uint32_t col = PackColor(oc);
        const float w = outlineWidth;
        const glm::vec2 offsets[4] = {{w, w}, {-w, w}, {w, -w}, {-w, -w}};
        for (const glm::vec2& off : offsets) emit(off, col);
    }
    // Emitted last so that the face comes after the outline in index order and covers it.
    emit({0.f, 0.f}, PackColor(color));
}

}  // namespace ec
