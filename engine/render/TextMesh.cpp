/*
 * Registers the text component, tracks the enabled ones in one shared list, and lays their text
 * out through the font's atlas. Layout takes its size from EmSize, and both resolve the font the
 * same way.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(TextMesh, "TextMesh") {
    type.Field("text", &TextMesh::text);
    type.Field("characterSize", &TextMesh::characterSize);
    type.Field("color", &TextMesh::color);
    type.Field("outlineColor", &TextMesh::outlineColor);
    type.Field("outlineWidth", &TextMesh::outlineWidth);
    type.Field("alignment", &TextMesh::alignment);
    type.Field("faceCamera", &TextMesh::faceCamera);
    type.Field("font", &TextMesh::font);
}

namespace {
std::vector<TextMesh*>& List() {
    static std::vector<TextMesh*> list;
    return list;
}
}  // namespace

const std::vector<TextMesh*>& TextMesh::EnabledTexts() { return List(); }

void TextMesh::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void TextMesh::OnDisable() { std::erase(List(), this); }

float TextMesh::EmSize() const {
    FontAtlas& atlas = ResolvedFont().atlas();
    // Descent is normally negative, so subtracting it adds the part below the baseline: 0.9 and
    // -0.3 span 1.2 ems, and a characterSize of 1 then gives about 0.83 per em.
    const float ems = atlas.Ascent(1.f) - atlas.Descent(1.f);
    // A zero or negative span gives size 0 instead of a division by zero.
    return ems > 0.f ? characterSize / ems : 0.f;
}

void TextMesh::Layout(TextLayout& out) const {
    FontAtlas& atlas = ResolvedFont().atlas();
    TextSettings settings;
    settings.size = EmSize();
    settings.align = alignment;
    settings.wrap = false;
    // An empty box: the alignment then places the block about the origin.
    out.Build(atlas, atlas.loaded() ? std::string_view(text) : std::string_view(), settings, {0.f, 0.f});
}

}  // namespace ec
