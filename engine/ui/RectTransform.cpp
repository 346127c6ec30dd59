#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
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

void RectTransform::Awake() {
    // Parts enabled before this component existed register now.
    for (auto& c : gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) graphic_ = g;
        if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) group_ = cg;
        if (auto* m = dynamic_cast<RectMask*>(c.get())) mask_ = m;
    }
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (glm::vec2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

UiRect RectTransform::ComputeIn(const UiRect& parentRect, glm::vec2& localXY) const {
    const glm::vec2 size = parentRect.size * (anchorMax - anchorMin) + sizeDelta;
    const glm::vec2 anchorPoint =
        parentRect.min + parentRect.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    localXY = anchorPoint + anchoredPosition;
    return {-pivot * size, size};
}

bool RectTransform::ParentRect(UiRect& out) const {
    Transform* parent = transform().parent();
    RectTransform* prt = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!prt) return false;
    out = prt->rect();
    return true;
}

UiRect RectTransform::rect() const {
    UiRect parent;
    glm::vec2 xy;
    if (driven_ || !ParentRect(parent)) return ComputeIn(UiRect{}, xy);
    return ComputeIn(parent, xy);
}

UiRect RectTransform::Layout(const UiRect& parentRect) {
    glm::vec2 xy;
    const UiRect r = ComputeIn(parentRect, xy);
    if (!driven_) {
        const glm::vec3 p = transform().localPosition();
        if (p.x != xy.x || p.y != xy.y) transform().SetLocalPosition({xy.x, xy.y, p.z});
    }
    return r;
}

void RectTransform::ApplyLayout() {
    UiRect parent;
    if (!driven_ && ParentRect(parent)) Layout(parent);
}

void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
    const UiRect r = rect();
    const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(transform().TransformPoint({local[i], 0.f}));
}

}  // namespace ec
