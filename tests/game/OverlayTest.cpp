// The two fade overlays and the boot loading bar.

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/boot/Loading.h"
#include "game/boot/LoadingCanvas.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/GMgr.h"
#include "support/LogCapture.h"

namespace {

// A power of two is exact in binary, so frame times add up without rounding and the frame counts
// below can sit right next to the end of a fade.
constexpr float kDt = 1.f / 64.f;

// Each test runs once per overlay type, which therefore must offer the same calls and a
// canvasGroup field.
template <class Overlay>
class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        ec::GameObject* canvas = engine.world().CreateGameObject("Canvas");
        ec::GameObject* go = engine.world().CreateGameObject("Overlay");
        go->transform().SetParent(&canvas->transform(), false);
        group = go->AddComponent<ec::CanvasGroup>();
        group->alpha = 0.f;
        group->interactable = false;
        group->blocksRaycasts = false;
        overlay = go->AddComponent<Overlay>();
        overlay->canvasGroup = group;
        // A sibling drawn after it, until the overlay moves itself on top.
        engine.world().CreateGameObject("Panel")->transform().SetParent(&canvas->transform(),
                                                                        false);
        // The overlay starts switched off, transparent and letting touches through, so whatever a
        // test finds switched on was done by the call it makes.
        go->SetActive(false);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    bool Active() const { return overlay->gameObject().activeSelf(); }

    ec::Engine engine;
    ec::CanvasGroup* group = nullptr;
    Overlay* overlay = nullptr;
};

using Overlays = ::testing::Types<ScreenLoadTransition, Loading>;
TYPED_TEST_SUITE(OverlayTest, Overlays);

TYPED_TEST(OverlayTest, ShowFadesInBlockingTouchesAndBecomesInteractableAtTheEnd) {
    // Members of a base class that depends on the template parameter are found only through
    // this->, here and in the other typed tests.
    this->overlay->Show();
    EXPECT_TRUE(this->Active());
    EXPECT_TRUE(this->group->blocksRaycasts) << "touches are blocked from the start of the fade";
    float previous = 0.f;
    // Nineteen frames are 19/64 = 0.297 s of the 0.3 s fade; the twentieth reaches 0.3125 s and
    // completes it.
    for (int i = 0; i < 19; ++i) {  // 0.297 s: not quite there
        this->Step();
        EXPECT_GT(this->group->alpha, previous);
        EXPECT_TRUE(this->group->blocksRaycasts);
        EXPECT_FALSE(this->group->interactable) << "frame " << i;
        previous = this->group->alpha;
    }
    EXPECT_LT(this->group->alpha, 1.f);
    this->Step();
    EXPECT_FLOAT_EQ(this->group->alpha, 1.f);
    EXPECT_TRUE(this->group->interactable);
}

TYPED_TEST(OverlayTest, HideDuringTheShowFadeFadesOutFromWhereItGotAndEndsInactive) {
    this->overlay->Show();
    this->Step(7);  // 0.109 s into the 0.3 s fade
    const float partial = this->group->alpha;
    ASSERT_GT(partial, 0.f);
    ASSERT_LT(partial, 1.f);

    this->overlay->Hide();
    EXPECT_FALSE(this->group->interactable);
    float previous = partial;
    // Nine frames are 9/64 = 0.141 s and the tenth reaches 0.156 s, just past the end of the fade.
    // The 0.15 s applies although the fade starts from partial opacity.
    for (int i = 0; i < 9; ++i) {  // 0.14 s of the 0.15 s fade
        this->Step();
        EXPECT_LT(this->group->alpha, previous)
            << "fades down from the partial opacity, frame " << i;
        EXPECT_TRUE(this->Active());
        EXPECT_TRUE(this->group->blocksRaycasts) << "still blocking until the fade has ended";
        EXPECT_FALSE(this->group->interactable) << "the stopped show never completes";
        previous = this->group->alpha;
    }
    this->Step();
    EXPECT_FALSE(this->Active());
    EXPECT_FLOAT_EQ(this->group->alpha, 0.f);
    EXPECT_FALSE(this->group->blocksRaycasts);
    // Hiding ended by switching the object off, which could merely have paused a leftover of the
    // show. Switching it on again for 30 frames, 0.47 s, gives such a leftover time to finish and
    // be noticed.
    this->overlay->gameObject().SetActive(true);
    this->Step(30);
    EXPECT_FALSE(this->group->interactable) << "nothing of the show is left to run";
}

TYPED_TEST(OverlayTest, ShowImmediatelyStopsAHideAndShowsAtOnce) {
    this->overlay->ShowImmediately();
    EXPECT_TRUE(this->Active());
    EXPECT_FLOAT_EQ(this->group->alpha, 1.f);
    EXPECT_TRUE(this->group->interactable);
    EXPECT_TRUE(this->group->blocksRaycasts);

    this->overlay->Hide();
    this->Step(4);
    this->overlay->ShowImmediately();
    EXPECT_FLOAT_EQ(this->group->alpha, 1.f);
    EXPECT_TRUE(this->group->interactable);
    // Twenty frames are 0.31 s, twice the length of the hide fade, so a hide that had survived
    // would have switched the overlay off by now.
    this->Step(20);
    EXPECT_TRUE(this->Active()) << "the stopped hide does not switch it off later";
    EXPECT_FLOAT_EQ(this->group->alpha, 1.f);
    EXPECT_TRUE(this->group->blocksRaycasts);
}

TYPED_TEST(OverlayTest, ShowDrawsOverItsSiblings) {
    // The overlay was added before the panel, so it starts at index 0 and is drawn beneath it; a
    // higher index is drawn later.
    ASSERT_EQ(this->overlay->transform().GetSiblingIndex(), 0);
    this->overlay->Show();
    EXPECT_EQ(this->overlay->transform().GetSiblingIndex(), 1);
}

class LoadingCanvasTest : public ::testing::Test {
protected:
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    LoadingCanvas* MakeCanvas() {
        ec::GameObject* go = engine.world().CreateGameObject("LoadingCanvas");
        // The object is kept inactive until its fill image is assigned, so the bar is complete
        // when it is switched on.
        go->SetActive(false);
        LoadingCanvas* canvas = go->AddComponent<LoadingCanvas>();
        canvas->fill = fill;
        go->SetActive(true);
        return canvas;
    }

    ec::Engine engine;
    // Members are initialised in the order declared, so the engine has to stay above this line.
    // The image sits on its own object and can still be read after the bar is removed.
    ec::Image* fill = engine.world().CreateGameObject("Fill")->AddComponent<ec::Image>();
};

TEST_F(LoadingCanvasTest, FillsAtOnceNearTheEndAndTweensOtherwise) {
    fill->SetFillAmount(0.5f);
    LoadingCanvas::SetProgress(0.9f);  // no bar yet
    Step(20);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.5f) << "nothing happens before the bar exists";

    MakeCanvas();
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.f) << "a new bar starts empty";

    LoadingCanvas::SetProgress(0.98f);
    float previous = 0.f;
    // Twelve frames are 12/64 = 0.1875 s and the thirteenth reaches 0.203 s, which ends the tween.
    // Even 0.98 is still tweened, whereas 0.995 further down is not.
    for (int i = 0; i < 12; ++i) {  // 0.1875 s of the 0.2 s tween
        Step();
        EXPECT_GT(fill->GetFillAmount(), previous);
        EXPECT_LT(fill->GetFillAmount(), 0.98f);
        previous = fill->GetFillAmount();
    }
    Step();
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.98f);

    LoadingCanvas::SetProgress(0.2f);
    Step(3);
    const float midway = fill->GetFillAmount();
    EXPECT_LT(midway, 0.98f);
    EXPECT_GT(midway, 0.2f);
    LoadingCanvas::SetProgress(0.6f);  // replaces the running tween from where it got to
    Step();
    EXPECT_LT(fill->GetFillAmount(), midway);
    EXPECT_GT(fill->GetFillAmount(), 0.6f);
    // With the frame above this makes 14 frames, 0.219 s since the new target was set: a replaced
    // tween gets a full 0.2 s of its own.
    Step(13);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.6f);

    LoadingCanvas::SetProgress(0.3f);
    Step(2);
    // Sent while the tween to 0.3 is still running. The bar jumps to completely full, not to
    // 0.995, and that tween has to be stopped or it would pull the bar down again.
    LoadingCanvas::SetProgress(0.995f);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 1.f) << "full at once";
    Step(20);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 1.f) << "the stopped tween does not pull it back";
}

TEST_F(LoadingCanvasTest, TheGameManagerRemovesTheBarAndLaterCallsAreSafe) {
    ectest::LogCapture log;  // the manager's first load complains about missing levels
    LoadingCanvas* canvas = MakeCanvas();
    // The reference turns null when the object is destroyed, which is how the removal is seen
    // after one frame.
    ec::Ref<ec::GameObject> bar(&canvas->gameObject());
    engine.world().CreateGameObject("GMgr")->AddComponent<GMgr>();
    Step();
    EXPECT_FALSE(bar);
    EXPECT_EQ(LoadingCanvas::Instance(), nullptr);
    // With no bar left the call has nothing to act on, and the fill stays at the 0 it was given
    // when the bar was made.
    LoadingCanvas::SetProgress(0.4f);
    Step(20);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.f);
}

}  // namespace
