/*
 * Links an enabled group to the RectTransform on its object, so tree walks reach it without a
 * component search.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"

namespace ec {

EC_COMPONENT(CanvasGroup, "CanvasGroup") {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void CanvasGroup::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->group_ = this;
}

void CanvasGroup::OnDisable() {
    // Cleared only if it still points here, so another group's link survives.
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
}

}  // namespace ec
