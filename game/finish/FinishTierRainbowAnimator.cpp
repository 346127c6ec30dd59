/*
 * Keeps a two-colour blend going on the material, with game time as the clock. When a blend's time
 * is up, Update moves the target into the start colour and picks the next target; in the same call
 * it then advances t and writes the mix.
 */
#include "game/finish/FinishTierRainbowAnimator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"

EC_COMPONENT(FinishTierRainbowAnimator, "FinishTierRainbowAnimator") {
    type.Field("rainbowCubeMaterial", &FinishTierRainbowAnimator::rainbowCubeMaterial);
    type.Field("colors", &FinishTierRainbowAnimator::colors);
    type.Field("changeSpeed", &FinishTierRainbowAnimator::changeSpeed);
}

void FinishTierRainbowAnimator::Update() {
    // Nothing to visit: leave the material as it is.
    if (colors.empty()) return;
    const float now = ec::Time::time();
    if (now > nextColorChange) {
        t = 0.f;
        currentColor = targetColor;
        nextColorChange = now + 1.f / changeSpeed;
        const auto count = static_cast<uint32_t>(colors.size());
        // With three colours, indices 0, 1, 2, 3 pick entries 0, 1, 2, 0. The unsigned arithmetic
        // lets index run past the signed 32-bit limit without undefined overflow.
        targetColor = colors[static_cast<uint32_t>(index) % count];
        index = static_cast<int32_t>(static_cast<uint32_t>(index) + 1u);
    }
    t += ec::Time::deltaTime() * changeSpeed;
    if (ec::Material* material = rainbowCubeMaterial)
        material->color = ec::Color::Lerp(currentColor, targetColor, std::clamp(t, 0.f, 1.f));
}
