/*
 * Works out an element's rectangle from its parent's and keeps its anchored position and the
 * Transform's local x and y in step. Layout is the top-down step: it returns the stored rectangle
 * when nothing changed, otherwise it computes a new one and lets Sync decide which of the two
 * positions gives way. That decision rests on the synced fields, which record what the last sync
 * left. rect() works out the same geometry without writing anything.
 */
#include "engine/ui/RectTransform.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace ec {

EC_COMPONENT(RectTransform, "RectTransform") {
    type.Field("anchorMin", &RectTransform::anchorMin);
    type.Field("anchorMax", &RectTransform::anchorMax);
    type.Field("pivot", &RectTransform::pivot);
    type.Field("anchoredPosition", &RectTransform::anchoredPosition);
    type.Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::Of(const GameObject& go) {
    const auto& components = go.components();
    for (size_t i = 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        // A component awaiting destruction counts as absent. The exact type check is enough for
        // the static cast because the class is final.
        if (GameObject::IsExactly<RectTransform>(*c) && !c->life().pendingDestroy)
            return static_cast<RectTransform*>(c);
    }
    return nullptr;
}

void RectTransform::Awake() {
    // Parts enabled before this component existed register now.
    for (auto& c : gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        // With several parts of one kind on the object, the last in component order is kept.
        if (auto* g = dynamic_cast<Graphic*>(c.get())) graphic_ = g;
        if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) group_ = cg;
        if (auto* m = dynamic_cast<RectMask*>(c.get())) mask_ = m;
    }
    // Placed from the start, so a Start that reads (or tweens from) the local position sees where
    // the element stands rather than the origin.
    ApplyLayout();
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
    if (!MovedByTransform()) return anchoredPosition;
    // With the anchor point at x 50 and the element synced at 60, a tween to 75 reads as an
    // anchored x of 25 before any layout pass.
    return glm::vec2(transform().localPosition()) - syncedAnchor_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    anchoredPosition = p;
    ApplyLayout();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    // Picks up a Transform move not yet synced; writing anchoredPosition below can make the layout
    // override the Transform, and that move would be lost.
    const glm::vec2 anchored = GetAnchoredPosition();
    sizeDelta -= offset;
    // Keeps the upper-right corner still: with pivot 0.5, size 100 and position 0, moving the
    // minimum from -50 to -30 gives size 80 and position 10, so the maximum stays at 50.
    anchoredPosition = anchored + offset * (glm::vec2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    const glm::vec2 anchored = GetAnchoredPosition();
    sizeDelta += offset;
    // The mirror case: the pivot's share of the growth keeps the lower-left corner still.
    anchoredPosition = anchored + offset * pivot;
}

UiRect RectTransform::ComputeIn(const UiRect& parentRect, glm::vec2& anchorPoint) const {
    // A parent 400 wide starting at -200, anchors 0 to 1, pivot 0.5 and sizeDelta -20 give a width
    // of 380, an anchor point at 0 and a minimum of -190.
    const glm::vec2 size = parentRect.size * (anchorMax - anchorMin) + sizeDelta;
    anchorPoint = parentRect.min + parentRect.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    return {-pivot * size, size};
}

bool RectTransform::ParentRect(UiRect& out) const {
    Transform* parent = transform().parent();
    RectTransform* prt = parent ? Of(parent->gameObject()) : nullptr;
    if (!prt) return false;
    out = prt->rect();
    return true;
}

UiRect RectTransform::rect() const {
    UiRect parent;
    glm::vec2 anchorPoint;
    if (!driven_)
        if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->drivesOwnRect())
            return canvas->screenRect();
    // In an empty parent rectangle the anchors drop out and the size is plain sizeDelta.
    if (driven_ || !ParentRect(parent)) return ComputeIn(UiRect{}, anchorPoint);
    return ComputeIn(parent, anchorPoint);
}

bool RectTransform::MovedByTransform() const {
    // A newly written anchoredPosition, or a new parent below, outranks a moved Transform.
    if (!synced_ || driven_ || anchoredPosition != syncedAnchored_) return false;
    if (transform().parent() != syncedParent_) return false;
    return glm::vec2(transform().localPosition()) != syncedLocal_;
}

void RectTransform::Sync(glm::vec2 anchorPoint) {
    Transform& t = transform();
    const glm::vec3 p = t.localPosition();
    if (MovedByTransform()) {
        // A tween or a script moved the element: that is its place now, relative to its anchor.
        anchoredPosition = glm::vec2(p) - syncedAnchor_;
        // If the anchor point shifted as well, the new offset is kept: moved to 75 from anchor 50,
        // the element goes to 105 when the anchor becomes 80.
        if (anchorPoint != syncedAnchor_) t.SetLocalPosition({anchorPoint + anchoredPosition, p.z});
    } else {
        const bool place = !synced_ || anchoredPosition != syncedAnchored_ ||
                           anchorPoint != syncedAnchor_ || t.parent() != syncedParent_;
        const glm::vec2 xy = anchorPoint + anchoredPosition;
        if (place && (p.x != xy.x || p.y != xy.y)) t.SetLocalPosition({xy, p.z});
    }
    synced_ = true;
    syncedAnchor_ = anchorPoint;
    syncedAnchored_ = anchoredPosition;
    // Read back from the Transform, because later passes compare against it exactly.
    syncedLocal_ = glm::vec2(t.localPosition());
    syncedParent_ = t.parent();
}

UiRect RectTransform::Layout(const UiRect& parentRect) {
    const Transform& t = transform();
    if (synced_ && !driven_ && parentRect == last_.parent && anchorMin == last_.anchorMin &&
        anchorMax == last_.anchorMax && pivot == last_.pivot && sizeDelta == last_.sizeDelta &&
        anchoredPosition == syncedAnchored_ && t.parent() == syncedParent_ &&
        glm::vec2(t.localPosition()) == syncedLocal_)
        return last_.rect;
    glm::vec2 anchorPoint;
    const UiRect r = ComputeIn(parentRect, anchorPoint);
    // A driven rectangle is never synced or stored, so its Transform stays untouched.
    if (!driven_) {
        Sync(anchorPoint);
        last_ = {parentRect, r, anchorMin, anchorMax, pivot, sizeDelta};
    }
    return r;
}

void RectTransform::ApplyLayout() {
    UiRect parent;
    // Without a parent RectTransform nothing is placed, and SetAnchoredPosition then only stores
    // its value.
    if (!driven_ && ParentRect(parent)) Layout(parent);
}

void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
    const UiRect r = rect();
    const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(transform().TransformPoint({local[i], 0.f}));
}

}  // namespace ec
