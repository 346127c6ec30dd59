#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/DialogAnimationType.h"

// The base of every modal window. A dialog is made from a template by DialogMgr, waits in its
// queue while another dialog is up, animates in, takes taps on its own controls only once it has
// fully arrived, animates out and is destroyed by the manager.
//
// Its two timelines are built once, in the creation step (the first activation), from the
// virtual settings below as they read then; later changes of those settings are not seen.
// Positions are local positions in the dialog canvas's space.
class BaseDialog : public ec::Component {
public:
    ec::Ref<ec::RectTransform> thisRectTransform;
    glm::vec3 showingPosition{0.f};
    glm::vec3 hidingPosition{0.f};
    // From the end of the in-animation until Hide: the back key and a tap on the dimmed area
    // may close the dialog (when it HidesOnBackClicked).
    bool backButtonHideAvailable = false;

    // Called by DialogMgr right after the dialog is made, before it is shown.
    virtual void OnCreate() = 0;
    // End of the creation step, once the timelines are built.
    virtual void OnSetUp() {}
    virtual void InAnimationStarted();
    virtual void InAnimationEnded();
    virtual void OutAnimationStarted();
    virtual void OutAnimationEnded();
    virtual DialogAnimationType GetAnimationType() const { return DialogAnimationType::SCALE; }
    virtual float AnimationInTime() const { return 0.2f; }
    virtual float AnimationOutTime() const { return 0.2f; }
    virtual ec::Ease AnimationInEaseType() const { return ec::Ease::OutExpo; }
    virtual ec::Ease AnimationOutEaseType() const { return ec::Ease::InExpo; }
    virtual bool ShowDialogBackground() const { return true; }
    virtual bool HidesOnBackClicked() const { return false; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Asks the manager to show it now, or after the dialogs before it.
    void Show();
    // Called by DialogMgr only: starts the in-animation from the hiding position, on top.
    void DialogMgrShow();
    // Starts the out-animation (an unfinished in-animation stops where it is, without its end
    // step); `immediate` closes and destroys the dialog within the call.
    void Hide(bool immediate = false);
    void ShowImmediatelyIfShowing();
    void OnDialogBackgroundClicked();
    // A do-nothing handler for bindings in content.
    void EmptyFunction(ec::PointerEventData& eventData);

    // From DialogMgrShow until the out-animation has ended.
    bool IsActive() const { return isActive_; }
    bool IsCreated() const { return created_; }
    ec::CanvasGroup* canvasGroup() const { return canvasGroup_.get(); }
    const ec::Sequence& inSequence() const { return inSequence_; }
    const ec::Sequence& outSequence() const { return outSequence_; }

private:
    void CreationStep();
    glm::vec3 CanvasPoint(float xPercent, float yPercent) const;
    void BuildMoveTimelines(const glm::vec3& exitPosition);
    void BuildFadeTimelines();
    void BuildScaleTimelines();

    ec::Ref<ec::CanvasGroup> canvasGroup_;
    ec::Sequence inSequence_;
    ec::Sequence outSequence_;
    float inTime_ = 0.f;
    float outTime_ = 0.f;
    bool isActive_ = false;
    bool created_ = false;

    friend class DialogMgr;
};
