#pragma once

#include "engine/core/Component.h"

// Bobs its object half a unit down and back up, once a second, for as long as it lives.
class ButtonMoveAnimation final : public ec::Component {
public:
    static constexpr float kDrop = 0.5f;
    static constexpr float kTime = 1.f;

    void Start() override;
};
