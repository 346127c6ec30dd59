/*
 * Builds the hint as one looping tween sequence held in handSequence. Initialize can be called
 * again at any time: it drops the running sequence and builds a new one, which is how both Start
 * and the O key use it. OnDestroy kills the sequence, which would otherwise loop without end.
 */
#include "game/runner/TutorialHand.h"

#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(TutorialHand, "TutorialHand") {
    type.Field("rt", &TutorialHand::rt);
    type.Field("moveInEase", &TutorialHand::moveInEase);
    type.Field("moveOutEase", &TutorialHand::moveOutEase);
    type.Field("rotationInEase", &TutorialHand::rotationInEase);
    type.Field("rotationOutEase", &TutorialHand::rotationOutEase);
    type.Field("moveTime", &TutorialHand::moveTime);
    type.Field("rotationTime", &TutorialHand::rotationTime);
    type.Field("rotationStartTime", &TutorialHand::rotationStartTime);
    type.Field("ps", &TutorialHand::ps);
    type.Field("AutomaticInitialize", &TutorialHand::AutomaticInitialize);
}

void TutorialHand::Start() {
    if (AutomaticInitialize) Initialize();
}

void TutorialHand::Update() {
    if (ec::Input::GetKeyDown(ec::KeyCode::O)) Initialize();
}

void TutorialHand::OnDestroy() {
    handSequence.Kill();
}

void TutorialHand::Initialize() {
    // Without this, the old and new sequences would both drive the same transform.
    handSequence.Kill();
    handSequence = ec::Tweens::NewSequence();
    ec::Transform& t = transform();
    glm::vec2 anchor = kStartAnchor;
    if (ec::RectTransform* r = rt.get()) {
        r->SetAnchoredPosition(kStartAnchor);
        anchor = r->GetAnchoredPosition();
    }
    const glm::vec3 start{anchor.x, anchor.y, 0.f};
    t.SetLocalPosition(start);
    const glm::vec3 baseScale = t.localScale();

    // With the default times the hand slides in over 0 to 0.6, tilts and shrinks from 0.6 to 0.8,
    // recovers from 0.8 to 1.0, and is back at its start at 1.2.
    const float rotationEnd = rotationStartTime + rotationTime;
    handSequence
        .Insert(0.f, ec::Tweens::LocalMove(t, {0.f, 0.f, 0.f}, moveTime).SetEase(moveInEase))
        .Insert(moveTime, ec::Tweens::LocalMove(t, start, moveTime).SetEase(moveOutEase))
        .Insert(rotationStartTime,
                ec::Tweens::LocalRotate(t, {40.f, 0.f, 0.f}, rotationTime).SetEase(rotationInEase))
        .Insert(rotationStartTime,
                ec::Tweens::Scale(t, baseScale * 0.95f, rotationTime).SetEase(rotationInEase))
        .Insert(rotationEnd,
                ec::Tweens::LocalRotate(t, {0.f, 0.f, 0.f}, rotationTime).SetEase(rotationOutEase))
        .Insert(rotationEnd,
                ec::Tweens::Scale(t, baseScale, rotationTime).SetEase(rotationOutEase));
    // The callback keeps its own reference and checks it on each loop, so a missing particle
    // system just means no burst.
    ec::Ref<ec::ParticleSystem> psRef = ps;
    handSequence.InsertCallback(moveTime, [psRef] {
        if (ec::ParticleSystem* p = psRef.get()) p->Emit(1);
    });
    handSequence.SetLoops(-1, ec::LoopType::Restart);
}
