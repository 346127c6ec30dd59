#pragma once

#include "engine/core/Component.h"

// A glint sweeping across a masked button: from where it stands to the mirrored x, over and over.
class MaskButtonGlow final : public ec::Component {
public:
    static constexpr float kSweepTime = 1.5f;

    void Start() override;

    float LeftX() const { return leftX; }
    float RightX() const { return rightX; }

private:
    float leftX = 0.f;
    float rightX = 0.f;
};
