// The dialog framework: templates loaded from "Dialogs", one dialog shown at a time with the rest
// waiting in line, the in and out timelines of each animation type, the dimmed background, and
// which taps a dialog takes while it animates.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiAction.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/CorvexButton.h"
#include "game/ui/CorvexButtonEventTrigger.h"
#include "game/ui/DialogBackground.h"
#include "game/ui/DialogMgr.h"

namespace {

// A dialog whose settings the test chooses before its first showing; it counts its hooks and the
// taps on its button.
class ProbeDialog : public BaseDialog {
public:
    // Held as an int so that a test can also set a number that names no animation type. It is read
    // through GetAnimationType, so it has to be set before the dialog is shown.
    int animationType = static_cast<int>(DialogAnimationType::SCALE);
    bool hidesOnBack = false;
    bool withBackground = true;
    int created = 0, setUp = 0, inEnded = 0, clicks = 0;

    void OnCreate() override { ++created; }
    void OnSetUp() override { ++setUp; }
    // Counts first and then runs the base step, which has to happen for the dialog to take taps
    // after its arrival.
    void InAnimationEnded() override {
        ++inEnded;
        BaseDialog::InAnimationEnded();
    }
    DialogAnimationType GetAnimationType() const override {
        return static_cast<DialogAnimationType>(animationType);
    }
    bool HidesOnBackClicked() const override { return hidesOnBack; }
    bool ShowDialogBackground() const override { return withBackground; }
    void OkClicked() { ++clicks; }
};

// The quoted name is the one that the template text uses for this component, both in its list and
// as the target of the button's call.
EC_COMPONENT(ProbeDialog, "DialogTestProbe") {
    type.Inherits<BaseDialog>();
}
// Registration runs when this constant is initialised, before any test loads the template, so that
// the "OkClicked" named in its JSON can be bound to the method.
const bool kProbeActions = ec::UiActions::Register(&ProbeDialog::OkClicked, "OkClicked");

// Another dialog type, for which no template is loaded.
class UnloadedDialog : public BaseDialog {
public:
    void OnCreate() override {}
};
// Registered as a proper dialog type, so the lookup for it fails for want of a template and not
// for want of a type.
EC_COMPONENT(UnloadedDialog, "DialogTestUnloaded") {
    type.Inherits<BaseDialog>();
}

// Stored inactive, so that its creation step runs at its first showing. Its button, 200 x 100
// canvas units, sits 300 units above the centre.
const char* kProbeTemplate = R"({"kind": "prefab", "root": {"name": "Probe", "active": false,
    "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
      {"type": "CanvasGroup"},
      {"type": "DialogTestProbe"}],
    "children": [{"name": "Ok", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [200, 100]}},
      {"type": "Image"},
      {"type": "CorvexButton"},
      {"type": "CorvexButtonEventTrigger", "fields": {"triggers": [{"eventID": "PointerUp",
         "calls": [{"target": ".", "component": "DialogTestProbe", "method": "OkClicked"}]}]}}]}]}})";

// 300 canvas units are 150 pixels at half scale, and screen y grows upwards, so the button is
// centred at 480 + 150 = 630.
constexpr glm::vec2 kOkButton{270.f, 480.f + 150.f};  // screen pixels
// Well clear of the Ok button, which spans x from 220 to 320 and y from 605 to 655, so a tap here
// lands on the background.
constexpr glm::vec2 kDimmedArea{60.f, 100.f};
// Deliberately the same pixel as kDimmedArea: one tap shows whether the background or the game
// took it. In HUD units from the centre it is (60, 100) * 2 - (540, 960) = (-420, -760).
constexpr glm::vec2 kHudButton{60.f, 100.f};  // under the dimmed area
// Seconds that the tests wait for the in-animation, the out-animation and the background's fade.
// The fade is the longest, so waiting for it also covers either animation.
constexpr float kIn = 0.2f, kOut = 0.2f, kFade = 0.35f;

class DialogFrameworkTest : public uitest::UiFixture {
protected:
    // The order matters: templates are loaded before the manager is activated, since it collects
    // them then, and the canvas and background exist before the manager is given references to
    // them.
    void SetUp() override {
        (void)kProbeActions;
        // The second prefab has no dialog component on its root. It is there to be passed over
        // when the manager collects its templates.
        ectest::LoadOrFail(engine, {{"Dialogs/Probe.json", kProbeTemplate},
                                    {"Dialogs/NotADialog.json",
                                     R"({"kind": "prefab", "root": {"name": "Plain"}})"}});
        BuildHud();
        // A HUD button behind the dialogs, where the dimmed area is.
        CorvexButton* hudButton =
            Button(&hudCanvas->gameObject(), "HudButton", kHudButton * 2.f - kScreen, {100, 100});
        Trigger(hudButton).AddListener(ec::EventTriggerType::PointerUp,
                                       [this](ec::PointerEventData&) { ++hudClicks; });

        dialogCanvas = MakeCanvas("DialogCanvas", 10);
        CorvexButton* bgButton =
            Button(&dialogCanvas->gameObject(), "Background", {0, 0}, {1080, 1920});
        // Covers the whole canvas and must not shrink under a tap, which would pull the dimming
        // away from the screen edges.
        bgButton->DontScaleOnClick = true;
        ec::GameObject* bgObject = &bgButton->gameObject();
        // Inactive while DialogBackground gets its image and trigger, so that both references are
        // set before it runs.
        bgObject->SetActive(false);
        background = bgObject->AddComponent<DialogBackground>();
        background->background = bgObject->GetComponent<ec::Image>();
        background->corvexButtonEventTrigger = &Trigger(bgButton);
        // The background takes part in the tap only through this entry, which hands it on to the
        // dialogs. The same button also keeps the tap from what lies behind it.
        Trigger(bgButton).AddListener(
            ec::EventTriggerType::PointerUp,
            [this](ec::PointerEventData&) { background->OnBackgroundClicked(); });
        bgObject->GetComponent<ec::Image>()->color = background->defaultColor;
        bgObject->SetActive(true);

        ec::GameObject* mgrObject = Make("DialogMgr");
        // Inactive until its canvas, raycaster and background are set. Activation at the end is
        // what makes it load the templates.
        mgrObject->SetActive(false);
        mgr = mgrObject->AddComponent<DialogMgr>();
        mgr->currentCanvas = dialogCanvas;
        mgr->currentGraphicRaycaster =
            dialogCanvas->gameObject().GetComponent<ec::GraphicRaycaster>();
        mgr->dialogBackground = background;
        mgrObject->SetActive(true);
        Step();
    }

    // Makes a dialog without showing it, which leaves the caller time to change its settings.
    // CreateAndWait gives null when no template matches, hence the check before the type is set.
    ProbeDialog* Create(DialogAnimationType type = DialogAnimationType::SCALE) {
        ProbeDialog* d = DialogMgr::CreateAndWait<ProbeDialog>();
        if (d) d->animationType = static_cast<int>(type);
        return d;
    }
    ec::Color Dim() const { return background->background->color; }
    // A Ref reads as null once its dialog is destroyed, so tests keep dialogs in Ref and not in
    // raw pointers when they outlive a close.
    bool Alive(const ec::Ref<ProbeDialog>& d) const { return d.get() != nullptr; }

    ec::Canvas* dialogCanvas = nullptr;
    DialogBackground* background = nullptr;
    DialogMgr* mgr = nullptr;
    int hudClicks = 0;
};

TEST_F(DialogFrameworkTest, LoadsOnlyDialogTemplatesAndMakesNothingForATypeWithout) {
    EXPECT_TRUE(log.Has("Loaded Dialogs: 1"));
    ASSERT_EQ(mgr->dialogTemplates.size(), 1u);
    EXPECT_NE(mgr->GetTemplate<ProbeDialog>(), nullptr);

    // Compared after both failed requests, to show that neither leaves a half-made object in the
    // world.
    const size_t objects = engine.world().objectCount();
    EXPECT_EQ(DialogMgr::Show<UnloadedDialog>(), nullptr);
    EXPECT_EQ(DialogMgr::CreateAndWait<UnloadedDialog>(), nullptr);
    EXPECT_EQ(engine.world().objectCount(), objects) << "nothing is made";
    EXPECT_FALSE(mgr->AreThereActiveDialogs);
    EXPECT_TRUE(mgr->dialogQueue.empty());
    EXPECT_EQ(log.CountContaining("no dialog template of type"), 2);

    // Made and set up, but closed until its creator shows it.
    ec::Ref<ProbeDialog> d = Create();
    ASSERT_TRUE(Alive(d));
    // The template is stored inactive, yet the creation step has already run once by the time
    // CreateAndWait returns, and the dialog is closed again.
    EXPECT_EQ(d->created, 1);
    EXPECT_FALSE(d->gameObject().activeSelf());
    EXPECT_EQ(d->transform().parent(), &dialogCanvas->transform());
    EXPECT_FALSE(mgr->AreThereActiveDialogs);
}

TEST(DialogMgrLoadTest, AnEmptyDialogsFolderLoadsNone) {
    // Set up before the engine and the manager, because the line it looks for is logged while the
    // component is being added.
    ectest::LogCapture log;
    ec::Engine engine;
    engine.world().CreateGameObject("DialogMgr")->AddComponent<DialogMgr>();
    EXPECT_TRUE(log.Has("Loaded Dialogs: 0"));
}

TEST_F(DialogFrameworkTest, TwoShowsInOneFrameQueueAndTheBackgroundStaysDimmedBetween) {
    ec::Ref<ProbeDialog> first = Create(), second = Create();
    first->Show();
    second->Show();
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf()) << "the second waits";
    // The queue holds the waiting dialogs alone; the shown one is in currentDialog.
    ASSERT_EQ(mgr->dialogQueue.size(), 1u);
    EXPECT_EQ(mgr->dialogQueue.front().get(), second.get());
    EXPECT_EQ(mgr->currentDialog.get(), first.get());

    // At 0.35 seconds the fade is complete and the 0.2 second in-animation is long over, so the
    // back flag and the full 0.6 dimming can be checked together.
    Seconds(kFade);
    EXPECT_NEAR(Dim().a, 0.6f, 1e-4f);
    EXPECT_TRUE(first->backButtonHideAvailable);
    EXPECT_EQ(first->setUp, 1);

    first->Hide();
    Seconds(kOut);
    // One more frame, so that the close at the end of the out-animation and the destruction that
    // follows are both done.
    Step();
    EXPECT_FALSE(Alive(first)) << "destroyed on close";
    ASSERT_TRUE(Alive(second));
    EXPECT_TRUE(second->gameObject().activeSelf()) << "shown at once";
    EXPECT_TRUE(second->IsActive());
    EXPECT_TRUE(mgr->AreThereActiveDialogs);
    EXPECT_TRUE(mgr->dialogQueue.empty());
    // Full dimming is 0.6. A fade-out started by the first close would have begun to pull it down
    // before the second dialog took over.
    EXPECT_GT(Dim().a, 0.55f) << "no fade-out between the two";

    Seconds(kIn);
    second->Hide();
    Seconds(kOut);
    Step();
    EXPECT_FALSE(Alive(second));
    EXPECT_FALSE(mgr->AreThereActiveDialogs);
    EXPECT_EQ(mgr->currentDialog.get(), nullptr) << "a destroyed dialog reads as absent";
    // The last close starts the fade, and about a frame later most of its 0.35 seconds are still
    // to come.
    EXPECT_GT(Dim().a, 0.f) << "fading, not cut";
    Seconds(kFade);
    EXPECT_NEAR(Dim().a, 0.f, 1e-4f);
    EXPECT_FALSE(background->background->raycastTarget) << "taps pass again";
}

TEST_F(DialogFrameworkTest, HideDuringTheInAnimationSkipsItsEndAndClosesAfterTheOutTime) {
    ec::Ref<ProbeDialog> d = Create();
    d->Show();
    Seconds(0.1f);
    // Called halfway through the 0.2 second in-animation, so the out-animation has to take over
    // from one that is still running.
    d->Hide(false);
    EXPECT_FALSE(d->backButtonHideAvailable);
    // Two frames short of the out time. Some 0.27 seconds have passed since Show, more than the
    // in-animation needs, so a zero inEnded below means it was stopped and not just unfinished.
    Seconds(kOut - 2 * kDt);
    ASSERT_TRUE(Alive(d)) << "still closing";
    EXPECT_EQ(d->inEnded, 0);
    EXPECT_FALSE(d->canvasGroup()->interactable);
    EXPECT_FALSE(d->canvasGroup()->blocksRaycasts);
    EXPECT_FALSE(d->backButtonHideAvailable);
    // Three frames from two short of the end go one frame past it, enough for the close and the
    // destruction.
    Seconds(3 * kDt);
    EXPECT_FALSE(Alive(d));
    EXPECT_EQ(log.CountContaining("Tweens:"), 0);
}

TEST_F(DialogFrameworkTest, ImmediateHideClosesAndShowsTheNextWithinTheCall) {
    // Both phases are tried because an immediate hide must also put an end to an in-animation that
    // is still under way.
    for (bool afterIn : {false, true}) {
        SCOPED_TRACE(afterIn ? "after the in-animation" : "during the in-animation");
        ec::Ref<ProbeDialog> first = Create(), second = Create();
        first->Show();
        second->Show();
        Step();
        if (afterIn) Seconds(kIn);
        // Everything up to the next Step is checked without a frame in between: the first is
        // closed and detached and the second is current. The object itself is gone after the next
        // frame.
        first->Hide(true);
        EXPECT_FALSE(first->gameObject().activeSelf());
        EXPECT_EQ(first->transform().parent(), nullptr) << "detached from the canvas";
        EXPECT_FALSE(first->IsActive());
        EXPECT_TRUE(second->gameObject().activeSelf());
        EXPECT_EQ(mgr->currentDialog.get(), second.get());
        Step();
        EXPECT_FALSE(Alive(first));
        second->Hide(true);
        EXPECT_FALSE(mgr->AreThereActiveDialogs);
        Step();
        EXPECT_FALSE(Alive(second));
    }
    // A dialog that never arrived on screen still closes through the same path.
    EXPECT_EQ(dialogCanvas->transform().children().size(), 1u) << "only the background is left";
}

TEST_F(DialogFrameworkTest, EachAnimationTypeEntersFromItsSideAndLeavesToItsExit) {
    // The dialog canvas is 1080 x 1920 units: its visible area runs from -540 to 540 and from
    // -960 to 960 about its centre.
    struct Case {
        DialogAnimationType type;
        // hiding is where the dialog starts, exit is where it heads when it leaves. They differ
        // for the left and top types, which cross the screen and go out on the opposite side.
        glm::vec2 hiding, exit;
    };
    const Case cases[] = {
        {DialogAnimationType::MOVE_BOT, {0, -1920}, {0, -1920}},
        {DialogAnimationType::MOVE_FROM_LEFT, {-1080, 0}, {1080, 0}},
        {DialogAnimationType::MOVE_FROM_TOP, {0, 1920}, {0, -1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ec::Ref<ProbeDialog> d = Create(c.type);
        d->Show();
        // Read straight after Show, since the start position is worked out within that call from
        // the size of the canvas.
        EXPECT_NEAR(d->hidingPosition.x, c.hiding.x, 0.01f);
        EXPECT_NEAR(d->hidingPosition.y, c.hiding.y, 0.01f);
        EXPECT_EQ(d->hidingPosition.z, 0.f);
        Step(2);
        const glm::vec3 early = d->transform().localPosition();
        // Two frames in, the dialog must have left its start by more than a unit and be nearer the
        // centre than it was, which rules out both a late start and a jump.
        EXPECT_GT(glm::length(glm::vec2(early) - c.hiding), 1.f) << "on its way in";
        EXPECT_LT(glm::length(glm::vec2(early)), glm::length(c.hiding));
        Seconds(kIn);
        EXPECT_NEAR(glm::length(glm::vec2(d->transform().localPosition())), 0.f, 0.5f);
        EXPECT_TRUE(d->canvasGroup()->interactable);
        d->Hide();
        // Stops one frame before the close, the last moment at which the position can be read, as
        // the dialog is destroyed after it.
        Seconds(kOut - kDt);
        const glm::vec2 end = glm::vec2(d->transform().localPosition());
        // The dot product is positive when the dialog is on the exit's side of the centre,
        // whatever the axis. For the left type x must be above 0, although it came in from below
        // 0.
        EXPECT_GT(glm::dot(end, c.exit), 0.f) << "heading for the exit";
        EXPECT_GT(glm::length(end), 0.25f * glm::length(c.exit));
        Seconds(2 * kDt);
        EXPECT_FALSE(Alive(d));
    }

    // FADE (and any unknown value) fades the canvas group in place.
    for (int type : {static_cast<int>(DialogAnimationType::FADE), 17}) {
        SCOPED_TRACE(type);
        ec::Ref<ProbeDialog> d = Create();
        // Set after creation and before Show, which is when the type takes effect.
        d->animationType = type;
        d->Show();
        EXPECT_EQ(d->canvasGroup()->alpha, 0.f);
        Seconds(kIn / 2);
        EXPECT_GT(d->canvasGroup()->alpha, 0.f);
        EXPECT_LT(d->canvasGroup()->alpha, 1.f);
        Seconds(kIn);
        EXPECT_NEAR(d->canvasGroup()->alpha, 1.f, 1e-4f);
        // The fade works on alpha alone, so the dialog stays at the centre the whole time.
        EXPECT_EQ(d->transform().localPosition(), glm::vec3(0.f));
        d->Hide(true);
        Step();
    }

    // SCALE: out over 1.02, under 0.99, settled at 1; it swells on the way out.
    ec::Ref<ProbeDialog> d = Create(DialogAnimationType::SCALE);
    d->Show();
    // Start values that the first readings can replace: any scale above 1 raises the peak, and any
    // below 2 lowers the dip.
    float peak = 1.f, dip = 2.f;
    // 14 frames of 1/64 second are about 0.22 seconds, just over the in time, so the last reading
    // is the settled scale.
    for (int i = 0; i < 14; ++i) {
        Step();
        const float s = d->transform().localScale().x;
        // The overshoot falls in the first five frames, about 0.08 seconds. Looking for the dip
        // after them keeps a small scale from the way up out of its reading.
        if (i < 5)
            peak = std::max(peak, s);
        else
            dip = std::min(dip, s);
    }
    EXPECT_NEAR(peak, 1.02f, 0.003f);
    EXPECT_NEAR(dip, 0.99f, 0.003f);
    EXPECT_NEAR(d->transform().localScale().x, 1.f, 1e-3f);
    d->Hide();
    Seconds(kOut - kDt);
    // One frame before the close the scale has grown above 1, where a dialog that shrank away
    // would be below it.
    EXPECT_GT(d->transform().localScale().x, 1.005f);
}

TEST_F(DialogFrameworkTest, TapsAreSwallowedWhileItAnimatesAndTheDimmedAreaNeverReachesTheGame) {
    ec::Ref<ProbeDialog> d = Create();
    d->Show();
    Step();
    Tap(kOkButton);
    EXPECT_EQ(d->clicks, 0) << "not yet arrived";
    // The HUD button lies under this pixel. The background stops the tap even while the dialog
    // above it is still arriving.
    Tap(kHudButton);
    EXPECT_EQ(hudClicks, 0) << "the dimmed area swallows it";

    Seconds(kIn);
    Tap(kOkButton);
    EXPECT_EQ(d->clicks, 1);
    // The base dialog does not close on a tap on the dimmed area or on the back key.
    Tap(kDimmedArea);
    Key(ec::KeyCode::Escape);
    ASSERT_TRUE(Alive(d));
    EXPECT_TRUE(d->IsActive());
    EXPECT_TRUE(d->canvasGroup()->interactable);

    d->Hide();
    Step();
    // One frame after Hide the button is still on screen near its place, so the tap is refused
    // because the dialog is leaving and not because it missed.
    Tap(kOkButton);
    EXPECT_EQ(d->clicks, 1) << "leaving";
    // Both times are needed: the fade starts when the dialog closes, and the background lets taps
    // through again after it.
    Seconds(kOut + kFade);
    EXPECT_FALSE(Alive(d));
    Tap(kHudButton);
    // Exactly one, so the earlier tap on kDimmedArea, the same pixel, did not reach the HUD button
    // either.
    EXPECT_EQ(hudClicks, 1) << "with no dialog up the game takes taps again";
}

TEST_F(DialogFrameworkTest, DialogsThatCloseOnBackDoSoOnlyOnceArrived) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "dimmed area");
        ec::Ref<ProbeDialog> d = Create();
        d->hidesOnBack = true;
        d->Show();
        Step();
        if (byKey)
            Key(ec::KeyCode::Escape);
        else
            Tap(kDimmedArea);
        // Waits out the in-animation, which shows that the early request was dropped and not kept
        // until the dialog had arrived.
        Seconds(kIn);
        ASSERT_TRUE(Alive(d)) << "ignored during the in-animation";
        EXPECT_TRUE(d->IsActive());
        if (byKey)
            Key(ec::KeyCode::Escape);
        else
            Tap(kDimmedArea);
        Seconds(kOut + kDt);
        EXPECT_FALSE(Alive(d));
    }
}

TEST_F(DialogFrameworkTest, ADialogWithoutBackgroundUndimsAndHideDialogBackgroundCutsAtOnce) {
    ec::Ref<ProbeDialog> dimmed = Create(), clear = Create();
    clear->withBackground = false;
    dimmed->Show();
    clear->Show();
    Seconds(kIn + kFade);
    EXPECT_NEAR(Dim().a, 0.6f, 1e-4f);
    // The immediate hide brings up the waiting dialog within the call. That dialog wants no
    // background, so the dimming fades out although a dialog is showing.
    dimmed->Hide(true);
    Seconds(kFade);
    EXPECT_NEAR(Dim().a, 0.f, 1e-4f);
    EXPECT_FALSE(background->background->raycastTarget);

    // Gives HideDialogBackground a running fade to stop. If it only set the alpha to 0, the fade
    // would raise it again during the three frames below.
    background->FadeIn(kFade);
    Step();
    mgr->HideDialogBackground();
    EXPECT_EQ(Dim().a, 0.f) << "within the call";
    Step(3);
    EXPECT_EQ(Dim().a, 0.f) << "the fade-in was stopped";
}

TEST_F(DialogFrameworkTest, ClearQueueDropsTheWaitingAndLeavesTheShownOne) {
    ec::Ref<ProbeDialog> shown = Create(), a = Create(), b = Create();
    // The first Show puts its dialog on screen and the other two queue up behind it, which gives
    // the size of 2 below.
    for (ProbeDialog* d : {shown.get(), a.get(), b.get()}) d->Show();
    Seconds(kIn);
    ASSERT_EQ(mgr->dialogQueue.size(), 2u);
    mgr->ClearQueue();
    // The dropped dialogs are destroyed, not just taken off the list, and a frame passes before
    // their references are checked.
    Step();
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(mgr->currentDialog.get(), shown.get());
    EXPECT_TRUE(mgr->dialogQueue.empty());
    EXPECT_TRUE(shown->IsActive());
    EXPECT_TRUE(shown->gameObject().activeSelf());
}

TEST_F(DialogFrameworkTest, DestroyedOutsideTheClosePathItReportsNoCloseAndCanBeRushedIn) {
    ec::Ref<ProbeDialog> first = Create(), second = Create();
    first->Show();
    second->Show();
    Step();
    // Skips Hide, so the manager is never told of a close: it goes on counting a dialog as active
    // and leaves the second one waiting.
    ec::Destroy(&first->gameObject());  // as when the application ends
    Seconds(kIn + kOut);
    EXPECT_FALSE(Alive(first));
    EXPECT_FALSE(second->gameObject().activeSelf()) << "no close was reported, so none shown";
    EXPECT_TRUE(mgr->AreThereActiveDialogs);
    // The running in-animation must not go on working on the destroyed dialog, which would be
    // logged under this prefix.
    EXPECT_EQ(log.CountContaining("Tweens:"), 0);

    // The in-animation jumped to its end, its last step included.
    mgr->ClearQueue();
    ec::Ref<ProbeDialog> d = Create();
    d->Show();
    Step();
    // Runs the rest of the in-animation within the call, so its end step has already switched on
    // taps and the back flag by the next line.
    d->ShowImmediatelyIfShowing();
    EXPECT_EQ(d->inEnded, 1);
    EXPECT_TRUE(d->canvasGroup()->interactable);
    EXPECT_TRUE(d->backButtonHideAvailable);
    Seconds(kIn);
    // After the usual time has passed too, the end step has still run once and not a second time.
    EXPECT_EQ(d->inEnded, 1);
}

}  // namespace
