#include "game/ui/UICoinsAnimation.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(UICoinsAnimation, "UICoinsAnimation") {
    type.Field("coins", &UICoinsAnimation::coins);
}

void UICoinsAnimation::Animate(const ec::Transform& target, int amount, float radius, bool fast) {
    const int count = std::min(static_cast<int>(coins.size()), amount);
    if (count <= 0) return;
    // Each coin's steps are tweens of its own, delayed to their moment: one timeline of every
    // coin would be a list of hundreds of steps to build for each burst. Two bursts must not pull
    // the same coins two ways: the new one takes them all over.
    for (const ec::Ref<ec::GameObject>& coin : coins)
        if (ec::GameObject* c = coin.get()) ec::Tweens::Kill(&c->transform());

    const float pace = fast ? 0.5f : 1.f;
    const float step = kStep * pace;
    const float flyStep = kFlyStep * pace;
    const float flyBase = kFlyBase * pace + step * static_cast<float>(count);
    const float shrinkBase = kShrinkBase * pace + step * static_cast<float>(count);
    const glm::vec3 destination = target.position();

    for (int i = 0; i < count; ++i) {
        ec::GameObject* coin = coins[static_cast<size_t>(i)].get();
        if (!coin) continue;
        ec::Transform& t = coin->transform();
        t.SetLocalPosition(glm::vec3(0.f));
        coin->SetActive(true);
        const float at = step * static_cast<float>(i);
        const float flyAt = flyStep * static_cast<float>(i);
        const glm::vec2 spot = ec::Random::insideUnitCircle() * radius;
        ec::Tweens::LocalMove(t, {spot.x, spot.y, 0.f}, kSpreadTime).SetDelay(at).SetLink(*this);
        ec::Tweens::Scale(t, kSpreadScale, kSpringTime).SetDelay(at).SetLink(*this);
        ec::Tweens::Move(t, destination, kFlyTime).SetDelay(flyBase + flyAt).SetLink(*this);
        ec::Tweens::Scale(t, 0.f, kShrinkTime).SetDelay(shrinkBase + flyAt).SetLink(*this);
    }
}
