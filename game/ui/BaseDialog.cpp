/*
 * Opens and closes a dialog through two timelines that CreationStep builds once and leaves paused.
 * Show only files a request with DialogMgr; DialogMgrShow places the dialog and starts the
 * opening, and Hide starts the closing. Callbacks at the ends of each timeline switch the canvas
 * group's input flags, and the last one reports the closing to DialogMgr. The flag
 * backButtonHideAvailable, raised when the opening ends, gates both Escape and background clicks.
 */
#include "game/ui/BaseDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/ui/DialogMgr.h"

EC_COMPONENT(BaseDialog, "BaseDialog") {}

namespace {

// Registered during static initialisation, so the action can be found by name before a dialog
// awakes.
const bool kActions = ec::UiActions::Register(&BaseDialog::EmptyFunction, "EmptyFunction");

// The bounce of the SCALE type: out to 1.02, back under to 0.99, settling at 1, each a third of
// the in-time.
constexpr float kPopScale = 1.02f;
constexpr float kUndershootScale = 0.99f;
constexpr float kPopThird = 0.33f;
constexpr float kPopTwoThirds = 0.66f;

// Values outside the list animate like FADE.
DialogAnimationType Known(DialogAnimationType type) {
    switch (type) {
        case DialogAnimationType::MOVE_BOT:
        case DialogAnimationType::SCALE:
        case DialogAnimationType::MOVE_FROM_LEFT:
        case DialogAnimationType::MOVE_FROM_TOP:
            return type;
        default:
            return DialogAnimationType::FADE;
    }
}

// Auto-kill is off so that the timeline outlasts its own end, the link ties it to the owner's
// life, and the pause holds it until Restart.
ec::Sequence NewPausedTimeline(const ec::GameObject& owner) {
    ec::Sequence s = ec::Tweens::NewSequence();
    s.SetAutoKill(false).SetLink(owner).Pause();
    return s;
}

}  // namespace

void BaseDialog::Awake() {
    (void)kActions;
    // The flag lets CreationStep run ahead of Awake without the timelines being built a second
    // time.
    if (!created_) CreationStep();
}

void BaseDialog::CreationStep() {
    created_ = true;
    thisRectTransform = gameObject().GetComponent<ec::RectTransform>();
    canvasGroup_ = gameObject().GetComponent<ec::CanvasGroup>();
    const DialogAnimationType type = Known(GetAnimationType());
    // A dialog not yet shown must not catch clicks, so raycasts stay off until InAnimationStarted.
    // Only a fading dialog starts transparent.
    if (ec::CanvasGroup* group = canvasGroup_.get()) {
        group->interactable = true;
        group->blocksRaycasts = false;
        group->alpha = type == DialogAnimationType::FADE ? 0.f : 1.f;
    }
    inSequence_ = NewPausedTimeline(gameObject());
    outSequence_ = NewPausedTimeline(gameObject());
    // Both times must be set before the builders below run, since they are used there as callback
    // positions.
    inTime_ = AnimationInTime();
    outTime_ = AnimationOutTime();
    switch (type) {
        case DialogAnimationType::MOVE_BOT:
            hidingPosition = CanvasPoint(50.f, -50.f);
            showingPosition = CanvasPoint(50.f, 50.f);
            BuildMoveTimelines(hidingPosition);
            break;
        case DialogAnimationType::SCALE:
            hidingPosition = showingPosition = glm::vec3(0.f);
            BuildScaleTimelines();
            break;
        // Enters from the left and leaves on the right: x runs from -50 % over 50 % to 150 %.
        // MOVE_FROM_TOP likewise passes through downwards, while MOVE_BOT returns to where it came
        // from.
        case DialogAnimationType::MOVE_FROM_LEFT:
            hidingPosition = CanvasPoint(-50.f, 50.f);
            showingPosition = CanvasPoint(50.f, 50.f);
            BuildMoveTimelines(CanvasPoint(150.f, 50.f));
            break;
        case DialogAnimationType::MOVE_FROM_TOP:
            hidingPosition = CanvasPoint(50.f, 150.f);
            showingPosition = CanvasPoint(50.f, 50.f);
            BuildMoveTimelines(CanvasPoint(50.f, -50.f));
            break;
        case DialogAnimationType::FADE:
            hidingPosition = showingPosition = glm::vec3(0.f);
            BuildFadeTimelines();
            break;
    }
    hidingPosition.z = 0.f;
    showingPosition.z = 0.f;
    // Called last, when positions, times and timelines are in place.
    OnSetUp();
}

// A point of the visible area, (0 %, 0 %) bottom left to (100 %, 100 %) top right, in the dialog
// canvas's local space.
glm::vec3 BaseDialog::CanvasPoint(float xPercent, float yPercent) const {
    const DialogMgr* mgr = DialogMgr::Instance();
    const ec::Canvas* canvas = mgr ? mgr->currentCanvas.get() : nullptr;
    const ec::RectTransform* rt =
        canvas ? canvas->gameObject().GetComponent<ec::RectTransform>() : nullptr;
    // With no manager, canvas or rect, every point is the origin, so a moving dialog's hiding and
    // showing positions coincide.
    if (!rt) return glm::vec3(0.f);
    const ec::UiRect r = rt->rect();
    // With min (-540, -960) and size (1080, 1920), the point (50, -50) becomes (0, -1920), one
    // full canvas height below the centre.
    return {r.min.x + r.size.x * xPercent / 100.f, r.min.y + r.size.y * yPercent / 100.f, 0.f};
}

// The moves are separate tweens started by callbacks, so showingPosition and the easing are read
// when the timeline plays, whereas exitPosition is copied now. The callbacks at inTime_ and
// outTime_ stretch each timeline to the length of its move.
void BaseDialog::BuildMoveTimelines(const glm::vec3& exitPosition) {
    ec::Transform& t = transform();
    // Inserted ahead of the move because it puts the dialog at hidingPosition, where the move is
    // to begin.
    inSequence_.InsertCallback(0.f, [this] { InAnimationStarted(); });
    inSequence_.InsertCallback(0.f, [this, &t] {
        ec::Tweens::LocalMove(t, showingPosition, inTime_).SetEase(AnimationInEaseType());
    });
    inSequence_.InsertCallback(inTime_, [this] { InAnimationEnded(); });
    outSequence_.InsertCallback(0.f, [this] { OutAnimationStarted(); });
    outSequence_.InsertCallback(0.f, [this, &t, exitPosition] {
        ec::Tweens::LocalMove(t, exitPosition, outTime_).SetEase(AnimationOutEaseType());
    });
    outSequence_.InsertCallback(outTime_, [this] { OutAnimationEnded(); });
}

// The canvas group is looked up when a callback fires. Without one the fade is skipped, but the
// start and end callbacks still run, so the dialog still opens and closes.
void BaseDialog::BuildFadeTimelines() {
    inSequence_.InsertCallback(0.f, [this] { InAnimationStarted(); });
    inSequence_.InsertCallback(0.f, [this] {
        if (ec::CanvasGroup* group = canvasGroup_.get())
            ec::Tweens::To(*group, &ec::CanvasGroup::GetAlpha, &ec::CanvasGroup::SetAlpha, 1.f,
                           inTime_)
                .SetEase(AnimationInEaseType());
    });
    inSequence_.InsertCallback(inTime_, [this] { InAnimationEnded(); });
    outSequence_.InsertCallback(0.f, [this] { OutAnimationStarted(); });
    outSequence_.InsertCallback(0.f, [this] {
        if (ec::CanvasGroup* group = canvasGroup_.get())
            ec::Tweens::To(*group, &ec::CanvasGroup::GetAlpha, &ec::CanvasGroup::SetAlpha, 0.f,
                           outTime_)
                .SetEase(AnimationOutEaseType());
    });
    outSequence_.InsertCallback(outTime_, [this] { OutAnimationEnded(); });
}

void BaseDialog::BuildScaleTimelines() {
    ec::Transform& t = transform();
    // With an in-time of 0.3 s a step lasts 0.099 s and the steps start at 0, 0.099 and 0.198 s.
    // The last ends at 0.297 s, just before the end callback at 0.3 s.
    const float third = kPopThird * inTime_;
    inSequence_.InsertCallback(0.f, [this] { InAnimationStarted(); });
    inSequence_.InsertCallback(0.f, [this, &t, third] {
        // The closing animation leaves the scale at 1.02, so it is put back to 1 before the
        // bounce.
        t.SetLocalScale(glm::vec3(1.f));
        t.SetLocalPosition(showingPosition);
        ec::Tweens::Scale(t, kPopScale, third);
    });
    inSequence_.InsertCallback(third,
                               [&t, third] { ec::Tweens::Scale(t, kUndershootScale, third); });
    inSequence_.InsertCallback(kPopTwoThirds * inTime_,
                               [&t, third] { ec::Tweens::Scale(t, 1.f, third); });
    inSequence_.InsertCallback(inTime_, [this] { InAnimationEnded(); });
    outSequence_.InsertCallback(0.f, [this] { OutAnimationStarted(); });
    outSequence_.InsertCallback(0.f, [this, &t] {
        ec::Tweens::Scale(t, kPopScale, outTime_).SetEase(AnimationOutEaseType());
    });
    outSequence_.InsertCallback(outTime_, [this] { OutAnimationEnded(); });
}

void BaseDialog::InAnimationStarted() {
    ec::CanvasGroup* group = canvasGroup_.get();
    // A fading dialog keeps its position and starts transparent; the other types start opaque at
    // hidingPosition.
    if (Known(GetAnimationType()) != DialogAnimationType::FADE) {
        transform().SetLocalPosition(hidingPosition);
        if (group) group->alpha = 1.f;
    } else if (group) {
        group->alpha = 0.f;
    }
    if (group) {
        // During the opening the dialog already catches clicks, which keeps them from what lies
        // behind, but its own controls do not respond until InAnimationEnded.
        group->blocksRaycasts = true;
        group->interactable = false;
    }
}

void BaseDialog::InAnimationEnded() {
    if (ec::CanvasGroup* group = canvasGroup_.get()) group->interactable = true;
    backButtonHideAvailable = true;
}

void BaseDialog::OutAnimationStarted() {
    if (ec::CanvasGroup* group = canvasGroup_.get()) {
        // Input ends as the closing starts, so a button cannot be pressed on a dialog that is
        // leaving.
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void BaseDialog::OutAnimationEnded() {
    if (ec::CanvasGroup* group = canvasGroup_.get()) group->blocksRaycasts = false;
    // The manager is told while isActive_ is still true, so code running inside that call sees the
    // dialog as active. Without a manager the dialog still becomes inactive.
    if (DialogMgr* mgr = DialogMgr::Instance()) mgr->OnDialogClosed(*this);
    isActive_ = false;
}

void BaseDialog::Update() {
    // Hide clears the flag, so another Escape during the closing does not start it over.
    if (backButtonHideAvailable && ec::Input::GetKeyDown(ec::KeyCode::Escape) &&
        HidesOnBackClicked())
        Hide(false);
}

void BaseDialog::OnDestroy() {
    // The callbacks of both timelines capture this, so neither may outlive the dialog.
    inSequence_.Kill(true);
    outSequence_.Kill(true);
}

void BaseDialog::Show() {
    // Without a manager the request is dropped and nothing is shown.
    if (DialogMgr* mgr = DialogMgr::Instance()) mgr->DialogShowRequested(*this);
}

void BaseDialog::DialogMgrShow() {
    transform().SetLocalPosition(hidingPosition);
    // The last sibling is drawn on top of the others under the same parent.
    transform().SetAsLastSibling();
    inSequence_.Restart();
    // Set as the opening starts, not when it ends; OutAnimationEnded clears it.
    isActive_ = true;
}

void BaseDialog::Hide(bool immediate) {
    backButtonHideAvailable = false;
    // The opening is ended first so that the two timelines do not drive the dialog at once.
    inSequence_.Kill(true);
    outSequence_.Restart();
    // Runs the closing to its end at once, with callbacks, so the manager still hears of it
    // through OutAnimationEnded.
    if (immediate) outSequence_.Complete(true);
}

void BaseDialog::ShowImmediatelyIfShowing() {
    // Affects only a dialog in the middle of its opening; one that is fully open or inactive is
    // left as it is.
    if (isActive_ && inSequence_.IsPlaying()) inSequence_.Complete(true);
}

void BaseDialog::OnDialogBackgroundClicked() {
    // Same conditions as Escape in Update, so a click during the opening or closing is ignored.
    if (backButtonHideAvailable && HidesOnBackClicked()) Hide(false);
}

void BaseDialog::EmptyFunction(ec::PointerEventData&) {
    ec::Log::Write("This is a placeholder function.");
}
