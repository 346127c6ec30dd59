/*
 * Mirrors the saved key count into a row of icons and plays the effect for a new key. Storage's
 * change report leads to SetKeyCount, which keeps the count and switches the icons. Animate relies
 * on that kept count, so it belongs after the store update.
 */
#include "game/ui/KeyPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(KeyPanel, "KeyPanel") {
    type.Field("keys", &KeyPanel::keys);
    type.Field("ps", &KeyPanel::ps);
}

void KeyPanel::Awake() {
    Storage::OnCurrencySecondChanged.Add(this, &KeyPanel::OnKeysChanged);
    // The saved keys from the start: left to the scene's icons, a restart showed none of them
    // until the next key arrived.
    SetKeyCount(Storage::Keys());
}

void KeyPanel::OnDestroy() {
    Storage::OnCurrencySecondChanged.Remove(this, &KeyPanel::OnKeysChanged);
}

void KeyPanel::OnKeysChanged() {
    SetKeyCount(Storage::Keys());
}

void KeyPanel::SetKeyCount(int count) {
    count_ = count;
    // A count of -1 shows no icon and 5 shows three, while count_ keeps the unclamped value for
    // Animate.
    const int shown = std::min(std::max(count, 0), kMaxShown);
    for (size_t i = 0; i < keys.size(); ++i)
        if (ec::Image* icon = keys[i].get())
            icon->gameObject().SetActive(static_cast<int>(i) < shown);
}

void KeyPanel::Animate() {
    if (ec::ParticleSystem* burst = ps.get()) burst->Emit(kBurstParticles);
    // The newest key's icon sits at count_ - 1, so two keys pop keys[1].
    if (count_ < 1 || count_ > kLastPoppedKey) return;
    const size_t index = static_cast<size_t>(count_ - 1);
    if (index >= keys.size()) return;
    ec::Image* icon = keys[index].get();
    if (!icon) return;
    ec::Transform& t = icon->transform();
    // A pop still running from the previous key would keep writing the scale that is reset here.
    ec::Tweens::Kill(t);
    t.SetLocalScale(glm::vec3(0.f));
    ec::Tweens::Scale(t, 1.f, kPopTime).SetEase(ec::Ease::OutElastic);
}
