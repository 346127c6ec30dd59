#pragma once

#include "engine/core/Component.h"

namespace ec {

// Fades and gates a whole subtree. Alpha multiplies down nested groups; a group that does not
// block input lets pointers through its elements to whatever lies behind; a group that is not
// interactable still catches pointers (when it blocks them) but delivers nothing to its elements.
class CanvasGroup final : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
