#pragma once

#include <string>
#include <string_view>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace ec {

class Font;

// A text label laid out in its rectangle. Sizes are in the canvas's units (reference pixels on a
// screen canvas). An outline of `outlineWidth` draws the glyphs in `outlineColor` around the text.
// Without a font the UI system's default font is used.
class Text final : public Graphic {
public:
    std::string text;
    Font* font = nullptr;
    float fontSize = 48.f;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.f;
    Color outlineColor = Color::black();
    float outlineWidth = 0.f;

    const std::string& GetText() const { return text; }
    void SetText(std::string_view t) { text.assign(t); }
    Color GetOutlineColor() const { return outlineColor; }
    void SetOutlineColor(const Color& c) { outlineColor = c; }

    FontAtlas* atlas() const;
    // The layout of the last build (current after the UI pass of a canvas whose draw list is
    // read, or after UpdateMesh).
    const TextLayout& layout() const { return layout_; }
    // The size the text needs on one line (or wrapped at `maxWidth`).
    glm::vec2 PreferredSize(float maxWidth = std::numeric_limits<float>::infinity()) const;

    void SetDirty() override {
        Graphic::SetDirty();
        layoutValid_ = false;
    }

protected:
    bool InputsChanged() override;
    void BuildMesh(UiMesh& out, const UiRect& rect, float pixelSize) override;

private:
    struct Inputs {
        FontAtlas* atlas = nullptr;
        float fontSize = 0.f;
        TextAlign alignment{};
        bool wrap = false;
        float lineSpacing = 0.f;
        Color outlineColor;
        float outlineWidth = 0.f;
        bool operator==(const Inputs&) const = default;
    };
    Inputs built_;
    std::string builtText_;
    TextLayout layout_;
    glm::vec2 layoutBox_{0.f};
    bool layoutValid_ = false;
};

}  // namespace ec
