#pragma once

#include "engine/core/Component.h"

namespace ec {
class Collider;
}

// The end-of-run trigger: the runner, or a carried egg of a train of two or more, ends the
// runner phase here. An egg in amber is thrown off the train to the right instead.
class FinishRun final : public ec::Component {
public:
    static constexpr float kAmberThrowX = 10.f;
    static constexpr float kAmberJumpPower = 1.f;
    static constexpr float kAmberJumpTime = 1.f;

    void OnTriggerEnter(ec::Collider& other) override;
};
