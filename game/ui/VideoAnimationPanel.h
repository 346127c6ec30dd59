#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// The entrance of the watch-video panel: the circle spins a full clockwise turn while it springs
// up, the backdrop darkens, and the button pops in last. Played on the developer key W.
class VideoAnimationPanel final : public ec::Component {
public:
    ec::Ref<ec::GameObject> circle;
    ec::Ref<ec::GameObject> button;
    ec::Ref<ec::Image> bg;

    static constexpr float kCircleTime = 0.7f;
    static constexpr float kButtonDelay = 0.8f;
    static constexpr float kButtonTime = 0.2f;
    static constexpr float kBgDelay = 0.2f;
    static constexpr float kBgTime = 0.7f;
    static constexpr float kBgAlpha = 0.8f;

    void Update() override;

    // Plays the entrance from the start; one still playing is stopped first.
    void Animate();
};
