#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

// The HUD's key counter: up to three key icons, one per key held, and a burst of sparks when a
// key arrives. It shows the saved key count from its creation on and follows it through the
// store's change report.
class KeyPanel final : public ec::Component {
public:
    static constexpr int kMaxShown = 3;
    static constexpr int kBurstParticles = 50;
    static constexpr float kPopTime = 1.f;
    static constexpr int kLastPoppedKey = 4;  // keys beyond this only burst

    std::vector<ec::Ref<ec::Image>> keys;  // icon i stands for the (i+1)-th key
    ec::Ref<ec::ParticleSystem> ps;

    void Awake() override;
    void OnDestroy() override;

    // Icon i is shown when i < min(max(count, 0), kMaxShown).
    void SetKeyCount(int count);
    // The arrival of a key: the burst, then the newest key's icon pops into place.
    void Animate();

    int Count() const { return count_; }

private:
    void OnKeysChanged();

    int count_ = 0;
};
