#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

// The hint hand that shows how to steer: it slides in, tilts and presses, slides back and loops.
// O replays it from the start (a development shortcut).
class TutorialHand final : public ec::Component {
public:
    ec::Ref<ec::RectTransform> rt;
    ec::Ease moveInEase = ec::Ease::OutQuad;
    ec::Ease moveOutEase = ec::Ease::OutQuad;
    ec::Ease rotationInEase = ec::Ease::OutQuad;
    ec::Ease rotationOutEase = ec::Ease::OutQuad;
    float moveTime = 0.6f;
    float rotationTime = 0.2f;
    float rotationStartTime = 0.6f;
    ec::Ref<ec::ParticleSystem> ps;
    bool AutomaticInitialize = true;

    static constexpr glm::vec2 kStartAnchor{0.f, -80.f};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();

private:
    ec::Sequence handSequence;
};
