#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A burst of coin icons: they spring out of this object into a disc, then fly one after another
// to a target (a money counter) and shrink away there.
class UICoinsAnimation final : public ec::Component {
public:
    // Timings for a normal burst; a fast one takes half of each.
    static constexpr float kStep = 0.014f;      // between coins springing out
    static constexpr float kFlyStep = 0.024f;   // between coins setting off
    static constexpr float kFlyBase = 0.2f;     // before the first coin sets off, plus the spread
    static constexpr float kShrinkBase = 0.7f;  // before the first coin shrinks, plus the spread
    static constexpr float kSpreadTime = 0.2f;
    static constexpr float kSpreadScale = 0.7f;
    static constexpr float kSpringTime = 0.1f;
    static constexpr float kFlyTime = 0.4f;
    static constexpr float kShrinkTime = 0.2f;

    std::vector<ec::Ref<ec::GameObject>> coins;

    // Sends up to `amount` coins (as many as there are) out to a disc of `radius` around this
    // object and then to where `target` stands now.
    void Animate(const ec::Transform& target, int amount, float radius, bool fast);
};
