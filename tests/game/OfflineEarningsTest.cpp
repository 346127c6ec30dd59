// The award for the time away, with the shipped dialog: at most once per 30 minutes on the clock,
// only on the first level load of a launch and only with an egg level, used up before the dialog
// shows; collecting pays exactly the shown amount once. Also the level-failed dialog's continue
// timeline and the video panel's entrance.

#include <cmath>
#include <string>

#include "UiFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/GMgr.h"
#include "game/persistence/OfflineEarnings.h"
#include "game/persistence/Storage.h"
#include "game/persistence/TimeManager.h"
#include "game/runner/IncrementalButton.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/LevelFailedDialog.h"
#include "game/ui/OfflineEarningsDialog.h"
#include "game/ui/VideoAnimationPanel.h"

namespace {

using Corvex::PersistenceStorage::DateTime;
using Corvex::PersistenceStorage::TimeSpan;

// Checks the award for time away from the clock to the balance, then two neighbouring pieces of
// UI. Advance moves the test clock, and Relaunch runs the check, which compares that clock with
// the stored award time and returns a dialog or null. An accepted check stores the new time at
// once, so whether a later one pays depends on what ran before it in the same save. Collecting
// adds the amount to the main currency, while exit leaves it alone. The last two tests follow the
// level-failed dialog and the video panel through their timelines.
constexpr const char* kAwardKey = "PreviousOfflineEarnings";

// Adds step by step instead of multiplying, so float rounding builds up as it would over single
// purchases. Two purchases give about 0.16.
float EggLevelAfter(int purchases) {
    float level = 0.f;
    for (int i = 0; i < purchases; ++i) level += 0.08f;
    return level;
}

class OfflineEarningsTest : public uitest::ClockedDialogs {
protected:
    // Negative minutes set the clock back. Fractions work too: 0.01 minutes is 0.6 s, cut to whole
    // ticks.
    void Advance(double minutes) {
        clockTicks += static_cast<int64_t>(minutes * TimeSpan::kTicksPerMinute);
    }
    // A relaunch: the first level load's check.
    OfflineEarningsDialog* Relaunch() { return OfflineEarnings::Check(true, false); }
    // Null means either that no dialog is up or that the current one is of another type.
    template <class T>
    T* Shown() const {
        return dynamic_cast<T*>(DialogMgr::Instance()->currentDialog.get());
    }
    // Corners 0 and 2 are diagonal opposites, so their average is the middle: (100, 50) and (300,
    // 130) give (200, 90).
    static glm::vec2 Centre(const ec::GameObject& go) {
        glm::vec2 corners[4];
        go.GetComponent<ec::RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    static std::string Text(const ec::Ref<ec::Text>& t) { return t.get() ? t->GetText() : "?"; }
    // Shown, settled, and closed again with its exit button.
    void CloseWithExit(OfflineEarningsDialog& d) {
        // The first wait lets the entrance finish so the tap lands on the button, the second lets
        // the exit finish so the next check starts with no dialog up.
        Seconds(0.3f);
        Tap(Centre(*d.exitButton));
        Seconds(0.3f);
    }
};

TEST_F(OfflineEarningsTest, AwardsOnlyWhenMoreThanThirtyMinutesHavePassed) {
    Storage::SetPlayerEggLevel(EggLevelAfter(2));  // 400 at offline level 0
    // A new installation has no stored award: the first check always pays.
    ASSERT_FALSE(store.HasKey(kAwardKey));
    OfflineEarningsDialog* d = Relaunch();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->AmountToAdd(), 400);
    const int64_t awardedAt = TimeManager::TimeNow().ticks;
    EXPECT_EQ(Storage::PreviousOfflineEarningsTime().Get().ticks, awardedAt)
        << "stored before the dialog is even shown";
    CloseWithExit(*d);
    EXPECT_EQ(Storage::CurrencyMain(), 0) << "exit pays nothing";
    EXPECT_EQ(Shown<OfflineEarningsDialog>(), nullptr);

    struct Later {
        const char* what;
        double minutesLater;  // after the previous step
        bool awards;
    };
    // Each step counts from the one before, so the order matters. After the first award the clock
    // reads 29, 30 and 30.01 minutes, and the last of these pays. From that award it goes to 60
    // minutes before, then 91 forward to 31 minutes after, which pays again.
    for (const Later& r :
         {Later{"29 minutes after the award", 29, false},
          Later{"exactly 30 minutes after it", 1, false}, Later{"just over 30 minutes", 0.01, true},
          Later{"the clock set back an hour", -60, false},
          Later{"31 minutes past the last award", 91, true}}) {
        SCOPED_TRACE(r.what);
        // Kept to show that a refused check leaves the stored time alone. If it moved the time,
        // frequent launches would keep pushing the next award away.
        const int64_t before = Storage::PreviousOfflineEarningsTime().Get().ticks;
        Advance(r.minutesLater);
        OfflineEarningsDialog* again = Relaunch();
        EXPECT_EQ(again != nullptr, r.awards);
        if (again) {
            EXPECT_EQ(again->AmountToAdd(), 400) << "the full amount, whatever the time away";
            EXPECT_EQ(Storage::PreviousOfflineEarningsTime().Get().ticks,
                      TimeManager::TimeNow().ticks);
            CloseWithExit(*again);
        } else {
            EXPECT_EQ(Storage::PreviousOfflineEarningsTime().Get().ticks, before);
        }
    }
}

TEST_F(OfflineEarningsTest, NothingWithoutAnEggLevelDuringARunOrAfterTheFirstLoad) {
    struct Case {
        const char* what;
        float eggLevel;
        bool firstLoad, running;
    };
    // Each case breaks a single condition and meets the others. The save holds no award time, so
    // the 30-minute rule cannot be what refuses.
    for (const Case& c :
         {Case{"egg level 0", 0.f, true, false}, Case{"a later level load", 0.08f, false, false},
          Case{"a run under way", 0.08f, true, true}}) {
        SCOPED_TRACE(c.what);
        Storage::SetPlayerEggLevel(c.eggLevel);
        EXPECT_EQ(OfflineEarnings::Check(c.firstLoad, c.running), nullptr);
        // One frame, so that a dialog queued by the check would have a chance to appear.
        Step();
        EXPECT_EQ(Shown<OfflineEarningsDialog>(), nullptr);
        EXPECT_FALSE(store.HasKey(kAwardKey)) << "the award is not used up";
    }
}

TEST_F(OfflineEarningsTest, TheDialogShowsTheAmountOfTheEggAndUpgradeLevelsInPlainDigits) {
    struct Case {
        int purchases, offlineLevel;
        const char* shown;
    };
    for (const Case& c : {Case{4, 3, "650"}, Case{6, 3, "909"}, Case{16, 5, "2700"}}) {
        SCOPED_TRACE(c.shown);
        // Clears the award time, since the clock stands still between cases and the 30-minute rule
        // would refuse the second one. It must come before the two setters, whose values it would
        // wipe.
        store.DeleteAll();
        Storage::SetPlayerEggLevel(EggLevelAfter(c.purchases));
        Storage::OfflineEarnings().Set(c.offlineLevel);
        OfflineEarningsDialog* d = Relaunch();
        ASSERT_NE(d, nullptr);
        // The text must match the number digit for digit, so 2700 appears without a thousands
        // separator.
        EXPECT_EQ(Text(d->amountText), c.shown);
        EXPECT_EQ(std::to_string(d->AmountToAdd()), c.shown);
        CloseWithExit(*d);
    }
}

TEST_F(OfflineEarningsTest, CollectPaysTheShownAmountOnceAndClosesASecondLater) {
    Storage::SetPlayerEggLevel(EggLevelAfter(6));
    Storage::OfflineEarnings().Set(1);
    // A starting balance other than zero tells adding from overwriting: 1000 + 770 must give 1770.
    Storage::SetCurrencyMain(1000);
    struct Counter {
        int upgrades = 0;
        void Bought() { ++upgrades; }
    } counter;
    // The event outlives this test but the counter is a local, so the handler is removed at the
    // end.
    IncrementalButton::OnAnyUpgradeBoughtEv.Add(&counter, &Counter::Bought);

    // Held as a Ref because the dialog is destroyed during the test. A raw pointer would dangle at
    // the final null check.
    ec::Ref<OfflineEarningsDialog> d = Relaunch();
    ASSERT_NE(d.get(), nullptr);
    Seconds(0.3f);
    ASSERT_EQ(Shown<OfflineEarningsDialog>(), d.get());
    Tap(Centre(*d->collectButton));
    EXPECT_EQ(Storage::CurrencyMain(), 1000 + 770);
    EXPECT_EQ(counter.upgrades, 1) << "the upgrade buttons re-check what is affordable";
    EXPECT_FALSE(d->collectButton->activeSelf());
    EXPECT_FALSE(d->exitButton->activeSelf());
    // Called directly because both buttons are hidden by now and a tap could not reach them. The
    // handlers themselves must refuse a second payment.
    d->OnCollectClicked();
    d->OnExitClicked();
    EXPECT_EQ(Storage::CurrencyMain(), 1000 + 770) << "paid once";
    EXPECT_EQ(counter.upgrades, 1);

    Seconds(0.9f);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_FALSE(d->outSequence().IsPlaying()) << "still up just before the second is over";
    Seconds(0.4f);  // 1 s, then the 0.2 s scale-out
    EXPECT_EQ(d.get(), nullptr) << "closed and destroyed";
    EXPECT_EQ(Storage::CurrencyMain(), 1000 + 770);
    IncrementalButton::OnAnyUpgradeBoughtEv.Remove(&counter, &Counter::Bought);
}

TEST_F(OfflineEarningsTest, OnlyTheFirstLevelLoadOfALaunchChecks) {
    Storage::SetPlayerEggLevel(EggLevelAfter(1));
    GMgr* gm = Make("GMgr")->AddComponent<GMgr>();
    // Waits first for a load to begin and then for it to end. Without the first loop, a load that
    // has not started yet would pass for a finished one. Both loops stop after 128 frames, so a
    // stuck load fails the test instead of hanging it.
    auto loadOnce = [&] {
        for (int i = 0; i < 128 && !gm->LevelLoading(); ++i) Step();
        for (int i = 0; i < 128 && gm->LevelLoading(); ++i) Step();
        ASSERT_FALSE(gm->LevelLoading());
    };
    loadOnce();  // started by the manager's first activation
    EXPECT_FALSE(gm->firstLevelLoad);
    OfflineEarningsDialog* d = Shown<OfflineEarningsDialog>();
    ASSERT_NE(d, nullptr) << "the first load of a launch with an egg level offers the award";
    EXPECT_EQ(d->AmountToAdd(), 300);
    CloseWithExit(*d);

    // Two hours is well past the 30-minute limit, so only the first-load rule can hold the award
    // back.
    Advance(120);
    gm->LoadLevel();
    loadOnce();
    Step();
    EXPECT_EQ(Shown<OfflineEarningsDialog>(), nullptr) << "later loads never check again";
}

TEST_F(OfflineEarningsTest, LevelFailedContinueHidesBehindTheTransitionThenUncovers) {
    ec::GameObject* fadeObject = Make("Fade");
    fadeObject->transform().SetParent(&hudCanvas->transform(), false);
    auto* group = fadeObject->AddComponent<ec::CanvasGroup>();
    group->alpha = 0.f;
    auto* fade = fadeObject->AddComponent<ScreenLoadTransition>();
    fade->canvasGroup = group;
    // Starts inactive, so finding it active after the tap proves that the dialog switched it on.
    fadeObject->SetActive(false);

    ec::Ref<LevelFailedDialog> d = DialogMgr::Show<LevelFailedDialog>();
    ASSERT_NE(d.get(), nullptr);
    Seconds(0.3f);
    ec::Transform* button = d->transform().Find("Panel/ContinueButton");
    ASSERT_NE(button, nullptr);
    Tap(Centre(button->gameObject()));
    EXPECT_TRUE(fadeObject->activeSelf()) << "the transition covers the screen at once";
    // The times below add up from the tap: 0.35 s is before the dialog leaves at 0.4 s, 0.65 s is
    // after its 0.2 s exit, 0.95 s is before the uncovering at 1 s, and 1.25 s is after the 0.15 s
    // fade.
    Seconds(0.35f);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_FALSE(d->outSequence().IsPlaying()) << "the dialog waits for the screen to be covered";
    Seconds(0.3f);  // 0.4 s: out over 0.2 s, destroyed
    EXPECT_EQ(d.get(), nullptr);
    EXPECT_EQ(group->alpha, 1.f);
    Seconds(0.3f);
    EXPECT_EQ(group->alpha, 1.f) << "still covered just before 1 s";
    Seconds(0.3f);  // 1 s: a 0.15 s fade out
    // The uncovering must not depend on the dialog's lifetime, or the screen would stay covered
    // once the dialog is destroyed.
    EXPECT_EQ(group->alpha, 0.f) << "uncovered although the dialog is long gone";
    EXPECT_FALSE(fadeObject->activeSelf());
}

TEST_F(OfflineEarningsTest, VideoPanelEntranceOnKeyW) {
    ec::GameObject* panel = Element(&hudCanvas->gameObject(), "Video", {0.f, 0.f}, {600.f, 600.f});
    auto* bg = panel->GetComponent<ec::Image>();
    bg->color.a = 0.f;
    ec::GameObject* circle = Element(panel, "Circle", {0.f, 0.f}, {300.f, 300.f});
    ec::GameObject* button = Element(panel, "Button", {0.f, -200.f}, {200.f, 80.f});
    auto* video = panel->AddComponent<VideoAnimationPanel>();
    video->circle = circle;
    video->button = button;
    video->bg = bg;

    Step(4);
    EXPECT_EQ(circle->transform().localScale().x, 1.f) << "nothing before the key";
    // The circle's turn, followed frame by frame from where its up direction points.
    auto angle = [&] {
        // The angle is 0 upright and grows counter-clockwise: a quarter turn clockwise points up
        // along +x and gives atan2(-1, 0), about -1.57.
        const glm::vec3 up = circle->transform().localRotation() * glm::vec3(0.f, 1.f, 0.f);
        return std::atan2(-up.x, up.y);
    };
    float previous = 0.f, turned = 0.f;
    // Adds up the turn frame by frame, because a whole turn ends at the same angle as no turn at
    // all. This holds as long as the circle turns less than half a circle per frame.
    auto follow = [&](float seconds) {
        // The small subtraction keeps float error from adding a frame: a quotient of 18.0001 still
        // gives 18 frames, not 19.
        for (int i = 0; i < static_cast<int>(std::ceil(seconds / kDt - 1e-3f)); ++i) {
            Step();
            float step = angle() - previous;
            // atan2 jumps at half a turn. Going clockwise from -3.1 to 3.1 looks like +6.2, and
            // taking off a full circle leaves the true step of about -0.08.
            if (step > 3.14159265f) step -= 6.2831853f;
            if (step < -3.14159265f) step += 6.2831853f;
            turned += step;
            previous = angle();
        }
    };
    Key(ec::KeyCode::W);  // two frames: down, up
    EXPECT_EQ(button->transform().localScale().x, 0.f);
    EXPECT_EQ(bg->color.a, 0.f) << "the backdrop waits 0.2 s";
    // The key press has already run two frames, so the sum starts from the angle reached by then,
    // not from zero.
    turned = previous = angle();  // from rest at 0
    follow(0.3f);
    EXPECT_LT(turned, -1.f) << "turning clockwise";
    EXPECT_GT(bg->color.a, 0.f);
    EXPECT_EQ(button->transform().localScale().x, 0.f) << "the button waits 0.8 s";
    follow(0.5f);  // 0.8 s
    EXPECT_NEAR(circle->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_NEAR(turned, -6.2831853f, 1e-3f) << "one whole clockwise turn";
    // The button starts at 0.8 s, so this leaves 0.3 s for its entrance. The backdrop has settled
    // by then at 0.8 opacity, not fully opaque.
    Seconds(0.3f);  // 1.1 s
    EXPECT_NEAR(button->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_NEAR(bg->color.a, 0.8f, 1e-4f);
}

}  // namespace
