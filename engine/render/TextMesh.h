#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

namespace ec {

// Text in the world (gate labels, cash pop-ups, tier numbers): drawn in the object's x-y plane,
// readable from a camera looking along the object's forward. With `faceCamera` it is drawn turned
// to the camera whatever the object's rotation (the billboard look). The alignment says which
// point of the text block sits on the object: MiddleCenter centres it.
class TextMesh final : public Component {
public:
    std::string text;
    float characterSize = 1.f;  // line height in world units
    Color color = Color::white();
    Color outlineColor{0.1f, 0.1f, 0.15f, 1.f};
    float outlineWidth = 0.06f;  // fraction of the line height; 0 for none
    TextAlign alignment = TextAlign::MiddleCenter;
    bool faceCamera = false;
    Font* font = nullptr;  // null: Font::Default()

    Font& ResolvedFont() const { return font ? *font : Font::Default(); }
    // Pixels per em of the layout: characterSize spans the font's ascent to its descent.
    float EmSize() const;
    // Lays the text out in the object's plane, in world units before its scale (y up, the
    // alignment point at the origin). Empty when the font has no glyphs.
    void Layout(TextLayout& out) const;

    static const std::vector<TextMesh*>& EnabledTexts();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
