#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/reflect/Codec.h"
#include "engine/render/BakedFont.h"

namespace ec {

// Text in the world (gate labels, cash pop-ups, tier numbers): drawn in the object's x-y plane,
// readable from a camera looking along the object's forward. With `faceCamera` it is drawn turned
// to the camera whatever the object's rotation (the billboard look).
class TextMesh final : public Component {
public:
    std::string text;
    float characterSize = 1.f;  // line height in world units
    Color color = Color::white();
    Color outlineColor{0.1f, 0.1f, 0.15f, 1.f};
    float outlineWidth = 0.06f;  // fraction of the line height; 0 for none
    BakedFont::Align alignment = BakedFont::Align::Center;
    bool faceCamera = false;
    BakedFont* font = nullptr;  // null: the default font

    BakedFont* ResolvedFont() const { return font ? font : BakedFont::Default(); }

    static const std::vector<TextMesh*>& EnabledTexts();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec

EC_ENUM(ec::BakedFont::Align, {"Left", ec::BakedFont::Align::Left}, {"Center", ec::BakedFont::Align::Center},
        {"Right", ec::BakedFont::Align::Right});
