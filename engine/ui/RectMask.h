#pragma once

#include "engine/core/Component.h"

namespace ec {

// Clips everything below this object (drawing and pointer hits) to its rectangle, as an
// axis-aligned scissor in canvas space (a rotated mask clips to its bounding box).
class RectMask final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
