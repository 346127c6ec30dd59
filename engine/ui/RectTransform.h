#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace ec {

class GameObject;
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
// anchor point. A root canvas drives its own rectangle.
//
// The anchored position and the Transform's local x and y are two views of one place, kept in
// step: moving the Transform (a tween, a script) moves the anchored position with it, and the
// layout leaves it where it was put. The layout writes the local position only when the element
// has to be placed again: when it is first laid out, when its anchored position is set, or when
// its anchor point moves (anchors, pivot, the parent's size or the parent itself changed). z and
// the rotation and scale always stay the Transform's.
//
// The fields are public so content can set them; the getter/setter pairs are what tweens and
// scripts use (SetAnchoredPosition places the element at once, GetAnchoredPosition sees where
// the Transform has been moved since the last layout pass).
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    glm::vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    glm::vec2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(glm::vec2 s) { sizeDelta = s; }
    // Lower-left and upper-right corners relative to the anchor corners.
    glm::vec2 offsetMin() const { return GetAnchoredPosition() - sizeDelta * pivot; }
    glm::vec2 offsetMax() const {
        return GetAnchoredPosition() + sizeDelta * (glm::vec2(1.f) - pivot);
    }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }

    // The rectangle as it is now (computed through the parents, so it is current even between
    // layout passes).
    UiRect rect() const;
    // Applies the layout to the Transform now (the UI system does this every frame).
    void ApplyLayout();
    // One step of the top-down pass: this rectangle inside a parent rectangle; brings the
    // anchored and the local position in step (see above).
    UiRect Layout(const UiRect& parentRect);
    // This rectangle inside a parent rectangle, placing nothing (for walks that already hold
    // the parent's rectangle).
    UiRect RectIn(const UiRect& parentRect) const {
        glm::vec2 anchorPoint;
        return ComputeIn(parentRect, anchorPoint);
    }

    // The rectangle's corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec2 out[4]) const;

    // Set by a root canvas for its own rectangle.
    bool drivenByCanvas() const { return driven_; }
    void SetDriven(bool driven) { driven_ = driven; }

    // The object's RectTransform, or null. What the UI walks use: it starts after the Transform
    // (always the first component), so on the usual layout it is found by the first type check.
    static RectTransform* Of(const GameObject& go);

    // The UI parts of the same object, kept here so the UI pass does not search components.
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    RectMask* rectMask() const { return mask_; }

    void Awake() override;

private:
    friend class Graphic;
    friend class CanvasGroup;
    friend class RectMask;
    UiRect ComputeIn(const UiRect& parentRect, glm::vec2& anchorPoint) const;
    bool ParentRect(UiRect& out) const;
    // Whether the Transform moved since the last sync, with the parent and anchored position it
    // was synced with unchanged: then the anchored position follows the Transform.
    bool MovedByTransform() const;
    void Sync(glm::vec2 anchorPoint);

    bool driven_ = false;
    // What the last sync left: the anchor point (in the parent's local space), the anchored
    // position, the local x and y, and the parent they belong to.
    bool synced_ = false;
    glm::vec2 syncedAnchor_{0.f};
    glm::vec2 syncedAnchored_{0.f};
    glm::vec2 syncedLocal_{0.f};
    const Transform* syncedParent_ = nullptr;
    // The inputs of the last layout step and the rectangle it gave: a step whose inputs and
    // Transform are as that step left them has nothing to do (the pass over a static screen).
    struct LastLayout {
        UiRect parent, rect;
        glm::vec2 anchorMin{0.f}, anchorMax{0.f}, pivot{0.f}, sizeDelta{0.f};
    };
    LastLayout last_;
    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectMask* mask_ = nullptr;
};

}  // namespace ec
