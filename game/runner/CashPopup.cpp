/*
 * Shows a dollar amount beside a world position and returns to the GamePool when liveTime reaches
 * timeToDespawn. Callers set value and textColor before Initialize, which writes them to the
 * label.
 */
#include "game/runner/CashPopup.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/pools/GamePool.h"

EC_COMPONENT(CashPopup, "CashPopup") {
    type.Inherits<PoolableObject>();
    type.Field("cashText", &CashPopup::cashText);
}

void CashPopup::Initialize(const glm::vec3& position) {
    timeToDespawn += 1.f;
    if (ec::Text* label = cashText.get()) {
        label->SetText("$" + std::to_string(value));
        label->color = textColor;
        ec::Transform& lt = label->transform();
        // Ends a growth still running from an earlier Initialize before the scale restarts at
        // zero.
        ec::Tweens::Kill(&lt);
        lt.SetLocalScale(glm::vec3(0.f));
        ec::Tweens::Scale(lt, 1.f, kGrowTime).SetEase(ec::Ease::OutElastic);
    }
    // Moves away from the centre: x = 3 becomes 5, x = -3 becomes -5, and x = 0 becomes -2.
    const float x = position.x > 0.f ? position.x + kSideOffset : position.x - kSideOffset;
    transform().SetPosition({x, position.y + kRise, position.z - kTowardsCamera});
}

void CashPopup::Update() {
    liveTime += ec::Time::deltaTime();
    if (timeToDespawn <= liveTime) Despawn();
}

void CashPopup::OnDespawned() { value = 0; }

void CashPopup::Despawn() {
    if (GamePool* pool = GamePool::Instance()) pool->Despawn(gameObject());
}
