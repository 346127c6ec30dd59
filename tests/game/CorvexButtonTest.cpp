// The press-and-release button: the click on a valid release only, the hit box with its 15 pixel
// margin measured at the press, the cancel on a drag out, the input lock, the enabled switch and
// the squash; and the small decorations used on buttons and panels.

#include <string>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonMoveAnimation.h"
#include "game/ui/ColorButton.h"
#include "game/ui/CorvexButton.h"
#include "game/ui/CorvexButtonEventTrigger.h"
#include "game/ui/FloatingWarpAnimation.h"
#include "game/ui/GlowRotator.h"
#include "game/ui/MaskButtonGlow.h"
#include "game/ui/PurchaseInProgressPanel.h"

namespace {

constexpr glm::vec2 kCentre{270.f, 480.f};  // the button's centre on the screen

// The fixture wires one button whose PointerUp entry counts clicks, so a test presses and releases
// in screen pixels and reads clicks, IsDown and the scale. On the HUD canvas one unit is half a
// pixel, which makes the 200 x 100 button 100 x 50 pixels around kCentre.
class CorvexButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        BuildHud();
        button = Button(&hudCanvas->gameObject(), "Button", {0, 0}, {200, 100});
        // PointerUp stands for the click here: the trigger passes it on for a valid release and
        // holds it back after a cancel, a lock or a disable, so this counter is what the tests
        // compare.
        Trigger(button).AddListener(ec::EventTriggerType::PointerUp,
                                    [this](ec::PointerEventData&) { ++clicks; });
        Step();
    }
    // Reads x alone. The squash is followed through that axis, and z gets its own check where it
    // matters.
    float ScaleOf(const ec::GameObject& g) const { return g.transform().localScale().x; }
    float Scale() const { return ScaleOf(button->gameObject()); }

    CorvexButton* button = nullptr;
    int clicks = 0;
};

TEST_F(CorvexButtonTest, ClicksOnceOnTheReleaseAndSquashesWhileHeld) {
    Press(kCentre);
    EXPECT_TRUE(button->IsDown);
    EXPECT_EQ(clicks, 0) << "never on the press";
    Seconds(0.15f);
    EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
    EXPECT_NEAR(button->transform().localScale().z, 1.f, 1e-6f) << "z is left alone";
    Release(kCentre);
    EXPECT_EQ(clicks, 1);
    Seconds(0.15f);
    EXPECT_FALSE(button->IsDown);
    EXPECT_NEAR(Scale(), 1.f, 1e-4f);
    EXPECT_EQ(clicks, 1);

    // A release outside the box, without a move reported before it, clicks nothing but the
    // squash still springs back.
    Press(kCentre);
    // 200 pixels to the side is far past the 65 pixel half-width of the box, and no MoveTo goes
    // before it, so the release itself has to test the position.
    Release(kCentre + glm::vec2(200.f, 0.f));
    Seconds(0.15f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsDown);
    EXPECT_NEAR(Scale(), 1.f, 1e-4f);
}

// 200 x 100 canvas units are 100 x 50 pixels on the half-scale HUD canvas and 200 x 100 on a
// canvas at its reference size; the box adds 15 pixels on every side, edges included.
TEST_F(CorvexButtonTest, HitBoxIsTheDrawnButtonScaledByTheCanvasPlusFifteenPixels) {
    struct Case {
        const char* what;
        glm::vec2 reference;
        // Half the drawn size in pixels plus the margin: 100 / 2 + 15 = 65 by 50 / 2 + 15 = 40 at
        // half scale, and 200 / 2 + 15 = 115 by 100 / 2 + 15 = 65 at full scale.
        glm::vec2 halfBox;  // pixels
    };
    for (const Case& c :
         {Case{"half scale", {1080, 1920}, {65, 40}}, Case{"full scale", {540, 960}, {115, 65}}}) {
        SCOPED_TRACE(c.what);
        // The reference decides the scale: a 540 pixel wide screen over 1080 units gives 0.5, over
        // 540 units gives 1. A frame runs before the first press, because the box is measured at
        // the press.
        hudCanvas->referenceResolution = c.reference;
        Step();
        const int before = clicks;
        // Each of the four edges gets two presses: one released on the edge, which clicks, and one
        // dragged just past it, which does not. That is why the count grows by exactly four per
        // case.
        for (glm::vec2 edge : {glm::vec2(c.halfBox.x, 0), glm::vec2(-c.halfBox.x, 0),
                               glm::vec2(0, c.halfBox.y), glm::vec2(0, -c.halfBox.y)}) {
            Press(kCentre);
            MoveTo(kCentre + edge);
            EXPECT_TRUE(button->IsDown) << "on the edge is inside";
            Release(kCentre + edge);
            Press(kCentre);
            // Lengthens the offset by 1.5 pixels along its own direction, whatever its length:
            // (65, 0) becomes 65 * (1 + 1.5 / 65) = 66.5.
            MoveTo(kCentre + edge * (1.f + 1.5f / glm::length(edge)));
            EXPECT_FALSE(button->IsDown) << "a pixel and a half further is out";
            // Released back at the centre, inside the box, so a cancel that did not last would
            // show up as an extra click in the total below.
            Release(kCentre);
        }
        EXPECT_EQ(clicks, before + 4);
        // The stored sizes are full widths in pixels with both margins in them, 130 x 80 at half
        // scale, and they keep the values of the last press after its release.
        EXPECT_NEAR(button->widthOnTouchDownScaled, 2.f * c.halfBox.x, 1e-3f);
        EXPECT_NEAR(button->heightOnTouchDownScaled, 2.f * c.halfBox.y, 1e-3f);
    }
}

TEST_F(CorvexButtonTest, DraggingOutCancelsForGoodAndSnapsTheScaleBack) {
    Press(kCentre);
    Seconds(0.15f);
    ASSERT_NEAR(Scale(), 0.9f, 1e-4f);
    // 60 pixels up is beyond the 40 pixel half-height, although the same distance sideways would
    // still be inside the 65 pixel half-width.
    MoveTo(kCentre + glm::vec2(0.f, 60.f));
    EXPECT_FALSE(button->IsDown);
    EXPECT_TRUE(Trigger(button).ClickCancelled);
    EXPECT_NEAR(Scale(), 1.f, 1e-4f) << "snapped to 1 when the finger left";
    MoveTo(kCentre);
    EXPECT_FALSE(button->IsDown) << "coming back does not re-arm it";
    Release(kCentre);
    EXPECT_EQ(clicks, 0);

    // The next press clears the cancellation.
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Trigger(button).ClickCancelled);
}

TEST_F(CorvexButtonTest, LockedInputAndADisabledButtonNeitherSquashNorClick) {
    // Counts the trigger's PointerDown entries apart from the button's own state, which tells a
    // press stopped at the trigger from one that the button ignores.
    int downs = 0;
    Trigger(button).AddListener(ec::EventTriggerType::PointerDown,
                                [&](ec::PointerEventData&) { ++downs; });
    struct Case {
        const char* what;
        bool locked, enabled;
    };
    // Each case changes one switch and leaves the other at its normal value, so a failure points
    // at the lock or at the enabled flag.
    for (const Case& c :
         {Case{"input locked", true, true}, Case{"button disabled", false, false}}) {
        SCOPED_TRACE(c.what);
        controls->InputLocked = c.locked;
        button->ButtonEnabled = c.enabled;
        Press(kCentre);
        EXPECT_FALSE(button->IsDown);
        // The lock stops the press before any entry runs, hence 0. A disabled button still lets
        // the entry run once, but neither goes down nor squashes.
        EXPECT_EQ(downs, c.locked ? 0 : 1)
            << "a locked press reaches none of the trigger's entries";
        downs = 0;
        Seconds(0.15f);
        // Compared exactly, since no squash may have started and the scale must be untouched
        // rather than merely back near 1.
        EXPECT_EQ(Scale(), 1.f);
        Release(kCentre);
        EXPECT_EQ(clicks, 0);
        // Both switches go back after the release, so the next case starts from a working button.
        controls->InputLocked = false;
        button->ButtonEnabled = true;
    }

    // Switched while the finger is down: the release is swallowed.
    for (const Case& c :
         {Case{"locked while held", true, true}, Case{"disabled while held", false, false}}) {
        SCOPED_TRACE(c.what);
        Press(kCentre);
        ASSERT_TRUE(button->IsDown);
        // The switch changes after a valid press and before the release, so it is the release that
        // has to look at the current state, not the one at the press.
        controls->InputLocked = c.locked;
        button->ButtonEnabled = c.enabled;
        Release(kCentre);
        EXPECT_EQ(clicks, 0);
        controls->InputLocked = false;
        button->ButtonEnabled = true;
        Step();
        button->IsDown = false;  // a lock freezes the press flags; start the next case clean
    }
    Tap(kCentre);
    EXPECT_EQ(clicks, 1) << "works again once released";
}

TEST_F(CorvexButtonTest, WhatIsSquashedAndTheBoxOfThePress) {
    // Never scaled, still clicks.
    button->DontScaleOnClick = true;
    Press(kCentre);
    Seconds(0.15f);
    EXPECT_EQ(Scale(), 1.f);
    Release(kCentre);
    EXPECT_EQ(clicks, 1);
    button->DontScaleOnClick = false;

    // A separate object squashes; the box is still the button's own rectangle (a 40 x 40 face
    // would give 50 pixels).
    ec::GameObject* face = Element(&button->gameObject(), "Face", {0, 0}, {40, 40});
    ec::GameObject* custom = Element(&hudCanvas->gameObject(), "Custom", {0, -600}, {200, 100});
    // Kept inactive while the components and their fields are put together, so that the button
    // becomes active with its squash target and its trigger already in place.
    custom->SetActive(false);
    auto* other = custom->AddComponent<CorvexButton>();
    other->ScaleCustomObject.Enabled = true;
    other->ScaleCustomObject.gobToScale = face;
    custom->AddComponent<CorvexButtonEventTrigger>();
    custom->SetActive(true);
    // The object sits 600 units below the centre, which is 300 pixels at half scale.
    const glm::vec2 customCentre = kCentre + glm::vec2(0.f, -300.f);
    Press(customCentre);
    Seconds(0.15f);
    EXPECT_NEAR(ScaleOf(*face), 0.9f, 1e-4f);
    EXPECT_EQ(ScaleOf(*custom), 1.f);
    // 200 units * 0.5 + 2 * 15 = 130 pixels, taken from the object that carries the button and not
    // from the squashed face.
    EXPECT_NEAR(other->widthOnTouchDownScaled, 130.f, 1e-3f);
    Release(customCentre);

    // Grown while held: the box of the press still holds.
    Press(kCentre);
    // Measured anew, the box would reach 600 * 0.5 / 2 + 15 = 165 pixels sideways and hold the
    // move of 100. The box of the press ends at 65, so the move cancels.
    button->rt->sizeDelta = {600.f, 300.f};
    MoveTo(kCentre + glm::vec2(100.f, 0.f));
    EXPECT_FALSE(button->IsDown);
    Release(kCentre);
    // Still the one click from the unscaled press: the second button has no entry that adds to
    // this counter, and the last press was cancelled.
    EXPECT_EQ(clicks, 1);
}

TEST_F(CorvexButtonTest, PlaceholderHandlersOnlyLog) {
    ec::PointerEventData data;
    button->EmptyFunction(data);
    button->TTT();
    EXPECT_TRUE(log.Has("This is a placeholder function."));
    EXPECT_TRUE(log.Has("TTT"));
}

class ButtonDecorationTest : public uitest::UiFixture {};

TEST_F(ButtonDecorationTest, ColorButtonSwitchesLooksAndPurchasePanelComesOnTop) {
    ec::GameObject* root = Make("Unlock");
    auto* colorButton = root->AddComponent<ColorButton>();
    colorButton->wrapperActive = Make("Coloured", root);
    colorButton->wrapperInactive = Make("Grey", root);
    ec::Text* a = Make("PriceA", colorButton->wrapperActive.get())->AddComponent<ec::Text>();
    ec::Text* b = Make("PriceB", colorButton->wrapperInactive.get())->AddComponent<ec::Text>();
    // Both labels are listed, so SetText has to write the price into the hidden look as well as
    // the visible one.
    colorButton->texts = {a, b};
    for (bool affordable : {false, true}) {
        colorButton->ToggleActive(affordable);
        EXPECT_EQ(colorButton->wrapperActive->activeSelf(), affordable);
        EXPECT_EQ(colorButton->wrapperInactive->activeSelf(), !affordable);
    }
    colorButton->SetText("1500");
    EXPECT_EQ(a->GetText(), "1500");
    EXPECT_EQ(b->GetText(), "1500");

    ec::GameObject* panelObject = Make("Purchase", root);
    // Made after the panel and so the last child of the root. Without this sibling the panel would
    // already be last, and Show could pass without moving it.
    Make("Later", root);
    auto* panel = panelObject->AddComponent<PurchaseInProgressPanel>();
    panel->Hide();
    EXPECT_FALSE(panelObject->activeSelf());
    panel->Show();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_EQ(root->transform().children().back(), &panelObject->transform());
}

TEST_F(ButtonDecorationTest, GlowSweepsToTheMirroredXAndTheMoverBobsHalfAUnit) {
    ec::GameObject* glowObject = Make("Glow");
    glowObject->transform().SetLocalPosition({-120.f, 0.f, 0.f});
    auto* glow = glowObject->AddComponent<MaskButtonGlow>();
    ec::GameObject* mover = Make("Mover");
    mover->transform().SetLocalPosition({0.f, 10.f, 0.f});
    mover->AddComponent<ButtonMoveAnimation>();
    ec::GameObject* spinner = Make("Spinner");
    spinner->AddComponent<GlowRotator>()->speed = {0.f, 0.f, 90.f};
    Step();
    // The start position gives the left end, and the right end is the same distance on the other
    // side of zero.
    EXPECT_EQ(glow->LeftX(), -120.f);
    EXPECT_EQ(glow->RightX(), 120.f);

    // The extremes are gathered frame by frame, because a single reading at the end would miss the
    // lowest point of a bob that has already turned.
    float glowMax = -1e9f, moverMin = 1e9f;
    for (int i = 0; i < 64; ++i) {  // one second
        Step();
        glowMax = std::max(glowMax, glowObject->transform().localPosition().x);
        moverMin = std::min(moverMin, mover->transform().localPosition().y);
    }
    EXPECT_GT(glowMax, 50.f);
    EXPECT_LT(glowMax, 120.f) << "a third of the sweep is still ahead";
    // The mover starts at y = 10 and dips by half a unit, so its lowest reading is about 9.5.
    EXPECT_NEAR(moverMin, 9.5f, 0.02f);
    Seconds(0.6f);
    EXPECT_LT(glowObject->transform().localPosition().x, glowMax) << "restarted from the left";
    EXPECT_GT(mover->transform().localPosition().y, 9.6f) << "on its way back up";
    // 90 degrees a second about z.
    const float turned = spinner->transform().localEulerAngles().z;
    // About 1.6 seconds at 90 degrees gives 144. Adding 360 before the remainder brings a negative
    // Euler angle into the same range, and the 3 degrees take up the first frame, worth about 1.4,
    // and the rounding to whole frames.
    EXPECT_NEAR(std::fmod(turned + 360.f, 360.f), std::fmod(90.f * 1.6f * 1.f, 360.f), 3.f);
}

// The warp curves of the constants: x gains its extra unit linearly over its period, y all at
// the start.
TEST_F(ButtonDecorationTest, WarpPulsesEachScaleByOneAlongItsCurveAndRestarts) {
    // The curves are loaded before the object with the animation is activated, so they are there
    // when it starts.
    ectest::LoadOrFail(engine, {{"Const.json", R"({"kind": "asset", "type": "Const", "fields": {
        "curves": {"warpX": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
                   "warpY": {"keys": [[0, 0, 0, 0], [0.25, 1, 0, 0], [1, 1, 0, 0]]}}}})"}});
    ec::GameObject* go = Make("Reward");
    go->SetActive(false);
    auto* warp = go->AddComponent<FloatingWarpAnimation>();
    warp->timeX = 1.f;
    warp->timeY = 0.5f;
    go->SetActive(true);
    Seconds(0.3f);
    // x follows its curve over 1 second: 0.3 of the period gives 1 + 0.3. y has a period of 0.5
    // seconds, so it is at 0.6, past the key at 0.25 where its curve reaches 1.
    EXPECT_NEAR(go->transform().localScale().x, 1.3f, 0.03f);
    EXPECT_NEAR(go->transform().localScale().y, 2.f, 1e-3f) << "y has gained its unit";
    Seconds(0.25f);
    EXPECT_NEAR(go->transform().localScale().x, 1.55f, 0.03f);
    // At 0.55 seconds y is 0.05 into its second period, a tenth of the curve, and still climbing
    // towards the key at 0.25.
    EXPECT_LT(go->transform().localScale().y, 1.9f) << "y restarted from its first value";
    EXPECT_GE(go->transform().localScale().y, 1.f);
    Seconds(0.55f);
    // At 1.1 seconds x is a tenth into its second period, about 1.1.
    EXPECT_LT(go->transform().localScale().x, 1.2f) << "x restarted from its first value";
    EXPECT_EQ(go->transform().localScale().z, 1.f);
}

}  // namespace
