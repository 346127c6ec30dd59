#pragma once

#include <algorithm>

#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"

namespace ec {

class Sprite;

enum class ImageShape : uint8_t { Rectangle, RoundedRectangle, Circle };
enum class ImageType : uint8_t { Simple, Sliced };
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

// A coloured rectangle, rounded rectangle or circle (an ellipse filling the rectangle), plain or
// showing a sprite. A sliced rectangle keeps its sprite's borders at a fixed size while the middle
// stretches (a rounded rectangle needs no slicing: its corners keep their radius at any size).
// A fill method shows only `fillAmount` (0..1) of the image: horizontally from the left or the
// right, vertically from the bottom or the top, or as a clock sweep from the top, right, bottom or
// left (fillOrigin 0..3), clockwise unless told otherwise.
class Image final : public Graphic {
public:
    Sprite* sprite = nullptr;
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 24.f;  // for RoundedRectangle, local units
    ImageType type = ImageType::Simple;
    glm::vec4 sliceBorder{0.f};  // left, bottom, right, top in local units
    glm::vec4 sliceUV{0.f};      // the same borders as fractions of the sprite's rectangle
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float GetFillAmount() const { return fillAmount_; }
    // Stored clamped to 0..1.
    void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

    // For the content registration (the stored value is private so it stays clamped).
    static float Image::*FillAmountField() { return &Image::fillAmount_; }

    void Awake() override;

protected:
    bool InputsChanged() override;
    void BuildMesh(UiMesh& out, const UiRect& rect, float pixelSize) override;

private:
    struct Inputs {
        Sprite* sprite;
        ImageShape shape;
        float cornerRadius;
        ImageType type;
        glm::vec4 sliceBorder, sliceUV;
        FillMethod fillMethod;
        int fillOrigin;
        bool fillClockwise;
        float fillAmount;
        UiTexture texture;
        bool operator==(const Inputs&) const = default;
    };
    Inputs Current() const;
    void BuildShape(UiMesh& out, const UiRect& rect, float pixelSize,
                    const UiTexture& texture) const;
    void ApplyFill(UiMesh& mesh, const UiRect& rect);

    float fillAmount_ = 1.f;
    Inputs built_{};
    UiMesh scratch_;
};

}  // namespace ec
