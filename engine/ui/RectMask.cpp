/*
 * Publishes an enabled mask on the RectTransform beside it.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"

namespace ec {

EC_COMPONENT(RectMask, "RectMask") {}

void RectMask::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) rt->mask_ = this;
}

// Clears the slot only while it still holds this mask, so another mask's registration survives.
void RectMask::OnDisable() {
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->mask_ == this) rt->mask_ = nullptr;
}

}  // namespace ec
