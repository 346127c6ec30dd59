#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace ec {

class Graphic;
class CanvasGroup;
class RectMask;

// A rectangle in an object's local space: `min` is its lower-left corner relative to the pivot.
struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 size{0.f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// The UI layout of an object, beside its Transform. The rectangle follows the parent's rectangle:
// the anchors are fractions of the parent's rectangle (min lower-left, max upper-right), the
// pivot a fraction of this one. With equal anchors `sizeDelta` is the size; with stretched anchors
// it is what is added to the anchored span. `anchoredPosition` moves the pivot away from the
// anchor point. The layout writes x and y of the Transform's local position (z and the rotation
// and scale stay the Transform's), so world positions come out in screen pixels on a screen
// canvas. A root canvas drives its own rectangle.
//
// The fields are public so content can set them; the getter/setter pairs are what tweens use.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    glm::vec2 GetAnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 p) { anchoredPosition = p; }
    glm::vec2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(glm::vec2 s) { sizeDelta = s; }
    // Lower-left and upper-right corners relative to the anchor corners.
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.f) - pivot); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }

    // The rectangle as it is now (computed through the parents, so it is current even between
    // layout passes).
    UiRect rect() const;
    // Applies the layout to the Transform now (the UI system does this every frame).
    void ApplyLayout();
    // One step of the top-down pass: this rectangle inside a parent rectangle; writes the local
    // position when it changed.
    UiRect Layout(const UiRect& parentRect);

    // The rectangle's corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec2 out[4]) const;

    // Set by a root canvas for its own rectangle.
    bool drivenByCanvas() const { return driven_; }
    void SetDriven(bool driven) { driven_ = driven; }

    // The UI parts of the same object, kept here so the UI pass does not search components.
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    RectMask* rectMask() const { return mask_; }

    void Awake() override;

private:
    friend class Graphic;
    friend class CanvasGroup;
    friend class RectMask;
    UiRect ComputeIn(const UiRect& parentRect, glm::vec2& localXY) const;
    bool ParentRect(UiRect& out) const;

    bool driven_ = false;
    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectMask* mask_ = nullptr;
};

}  // namespace ec
