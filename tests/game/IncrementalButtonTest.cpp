// The start screen's two upgrade buttons as shipped in the HUD: prices and levels, a purchase
// taking the money and raising the saved level, a purchase the wallet cannot cover, both buttons
// redrawing after either is bought, taps through the input layer that buy without starting the
// run, and the egg level read back exactly after many purchases.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/persistence/Storage.h"
#include "game/runner/Egg.h"
#include "game/runner/IncrementalButton.h"
#include "game/ui/ScreenTextAnimation.h"
#include "support/GameHarness.h"

namespace {

using Corvex::Constants::Const;
using Call = ec::RecordingHaptics::Call;

// Counts raises of an event for the life of the counter.
struct RaiseCounter {
    // The counter holds a reference, so the event must outlive it; the destructor still uses the
    // event to unsubscribe.
    ec::Event<>& event;
    ec::Event<>::Id id;
    int count = 0;
    // The handler captures this counter's address, so a counter has to stay where it was built. A
    // copy would count nothing itself, and its destructor would remove the original's
    // subscription.
    explicit RaiseCounter(ec::Event<>& e) : event(e), id(e.Add([this] { ++count; })) {}
    ~RaiseCounter() { event.Remove(id); }
};

// Tests write prices, levels and money straight into Storage, raise a level load so the buttons
// redraw, and then read what the buttons show. The save base is listed first, so it is constructed
// before the UI fixture and destroyed after it.
class IncrementalButtonTest : public uitest::InMemorySave, public uitest::UiFixture {
protected:
    // A failed assertion here returns early, and GoogleTest then skips the test body but still
    // runs TearDown, so the haptics backend is reset in that case too.
    void SetUp() override {
        ec::Haptics::SetBackend(&haptics);
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
        controls = Make("Controls")->AddComponent<Controls>();
        const auto* hud = engine.assets().Find<ec::Prefab>("Hud");
        ASSERT_NE(hud, nullptr);
        ec::GameObject* root = ec::Instantiate(*hud);
        ASSERT_NE(root, nullptr);
        // The level-load fade is not part of these tests: the start screen as it stands once
        // a level is in.
        if (ec::Transform* fade = root->transform().Find("Transition"))
            fade->gameObject().SetActive(false);
        // The conditional chooses which member pointer receives the button, and any type other
        // than EGG_LEVEL lands in offline. Both pointers start null, so the assertions after the
        // loop catch a HUD that lacks either one.
        for (IncrementalButton* b : root->GetComponentsInChildren<IncrementalButton>(true))
            (b->buttonType == IncrementalButtonType::EGG_LEVEL ? egg : offline) = b;
        ASSERT_NE(egg, nullptr);
        ASSERT_NE(offline, nullptr);
        Step();
    }
    // The backend is a member of this fixture, so the global pointer to it has to be cleared
    // before the fixture is destroyed.
    void TearDown() override { ec::Haptics::SetBackend(nullptr); }

    // Where a player sees the button, in screen pixels.
    static glm::vec2 Centre(const IncrementalButton* b) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle: (100, 200) and
        // (300, 260) give (200, 230).
        glm::vec2 corners[4];
        b->GetComponent<ec::RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Near the button's lower edge, where it lies over the start area of the lower screen.
    static glm::vec2 LowerEdge(const IncrementalButton* b) {
        glm::vec2 corners[4];
        b->GetComponent<ec::RectTransform>()->GetWorldCorners(corners);
        // Halfway across, and 10 pixels up from the bottom corner so that the tap stays inside the
        // button.
        return {(corners[0].x + corners[2].x) * 0.5f, corners[0].y + 10.f};
    }
    static std::string Price(const IncrementalButton* b) { return b->priceText->GetText(); }
    static std::string LevelText(const IncrementalButton* b) { return b->levelText->GetText(); }
    // The answer comes from the background sprite alone. The label colour is only checked to
    // agree, and a mismatch fails the test without stopping it.
    static bool LooksAffordable(const IncrementalButton* b) {
        const bool green = b->bg->sprite == Const::Sprites().buttonGreen;
        EXPECT_EQ(green, b->levelLabel->GetColor() == Const::Colors().buttonLevelLabelActive)
            << "the background and the level label agree";
        return green;
    }
    // A level load redraws the buttons.
    static void LevelLoaded() { GMgr::OnAfterLevelLoaded.Raise(); }
    bool Felt(ec::HapticPreset preset) const {
        for (const Call& c : haptics.calls)
            if (c.kind == Call::Kind::Preset && c.preset == preset) return true;
        return false;
    }

    // Calls pile up across taps, so a test that compares the whole list clears it first.
    ec::RecordingHaptics haptics;
    IncrementalButton* egg = nullptr;
    IncrementalButton* offline = nullptr;
};

TEST_F(IncrementalButtonTest, PriceAndLevelRiseByOneStepPerPurchase) {
    // With a null green sprite, a button that has no background sprite would count as affordable
    // in LooksAffordable.
    ASSERT_NE(Const::Sprites().buttonGreen, nullptr) << "the shipped art has both looks";
    ASSERT_NE(Const::Sprites().buttonGrey, nullptr);
    for (int purchases : {0, 1, 2, 9}) {
        SCOPED_TRACE(purchases);
        float eggLevel = 0.f;
        // The level is summed step by step rather than multiplied, so it carries the same rounding
        // as a level reached by separate purchases.
        for (int i = 0; i < purchases; ++i) eggLevel += IncrementalButton::kEggLevelStep;
        Storage::SetPlayerEggLevel(eggLevel);
        Storage::OfflineEarnings().Set(purchases);
        // An empty wallet puts even the first price of 200 out of reach, so both buttons must look
        // unaffordable at each level.
        Storage::SetCurrencyMain(0);
        LevelLoaded();
        // Prices rise by 200 per purchase and the shown level starts at 1: no purchases give 200
        // and "Lv. 1", nine give 2000 and "Lv. 10".
        const std::string price = std::to_string(200 * (purchases + 1));
        const std::string level = "Lv. " + std::to_string(purchases + 1);
        for (const IncrementalButton* b : {egg, offline}) {
            EXPECT_EQ(b->GetPowerLevel(), purchases);
            EXPECT_EQ(Price(b), price);
            EXPECT_EQ(LevelText(b), level);
            EXPECT_FALSE(LooksAffordable(b));
        }
    }
}

TEST_F(IncrementalButtonTest, ATapWithExactlyThePriceBuysAndBothButtonsRedraw) {
    for (const bool eggLevel : {true, false}) {
        SCOPED_TRACE(eggLevel ? "egg level" : "offline earnings");
        IncrementalButton* bought = eggLevel ? egg : offline;
        IncrementalButton* other = eggLevel ? offline : egg;
        Storage::SetPlayerEggLevel(0.f);
        Storage::OfflineEarnings().Set(0);
        // 200 is exactly the first price, so this is the smallest balance that buys. It leaves 0,
        // and the next price is 400.
        Storage::SetCurrencyMain(200);
        LevelLoaded();
        ASSERT_TRUE(LooksAffordable(bought));
        ASSERT_TRUE(LooksAffordable(other));
        haptics.calls.clear();
        // The counters live inside the loop body, so each pass starts from zero and drops its
        // subscriptions at the end.
        RaiseCounter any(IncrementalButton::OnAnyUpgradeBoughtEv);
        RaiseCounter eggs(IncrementalButton::OnEggLevelUpgradeBoughtEv);
        RaiseCounter run(GMgr::OnRunStarted);
        int own = 0;
        const auto id = bought->OnUpgradeBought.Add([&] { ++own; });

        // The start area is taken to lie below 0.8 of the screen height. With a tap above it, the
        // zero run count further down would prove nothing.
        ASSERT_LT(LowerEdge(bought).y, 0.8f * kScreen.y) << "the tap lands on the start area too";
        Tap(LowerEdge(bought));
        // The handler refers to the local own, so it is removed before that variable goes out of
        // scope at the end of the pass.
        bought->OnUpgradeBought.Remove(id);

        EXPECT_EQ(Storage::CurrencyMain(), 0);
        EXPECT_FLOAT_EQ(Storage::PlayerEggLevel(), eggLevel ? 0.08f : 0.f);
        EXPECT_EQ(Storage::OfflineEarnings().Get(), eggLevel ? 0 : 1);
        // Comparing the whole list also rejects a second buzz or one of another kind.
        EXPECT_EQ(haptics.calls,
                  (std::vector<Call>{{Call::Kind::Preset, ec::HapticPreset::MediumImpact}}));
        EXPECT_EQ(own, 1);
        EXPECT_EQ(any.count, 1);
        EXPECT_EQ(eggs.count, eggLevel ? 1 : 0);
        EXPECT_EQ(run.count, 0) << "the tap on the upgrade did not start the run";
        EXPECT_EQ(Price(bought), "400");
        EXPECT_EQ(LevelText(bought), "Lv. 2");
        EXPECT_FALSE(LooksAffordable(bought));
        // The other button's price has not moved, so only the emptied wallet can turn it grey,
        // which it shows only if this purchase redrew it too.
        EXPECT_EQ(Price(other), "200");
        EXPECT_FALSE(LooksAffordable(other)) << "the other button sees the emptier wallet";
    }
}

TEST_F(IncrementalButtonTest, OneCoinShortFailsWithTheMessageAndBuysNothing) {
    // One below the price of 200; together with the exact-price test this pins the comparison at
    // its boundary.
    Storage::SetCurrencyMain(199);
    LevelLoaded();
    RaiseCounter any(IncrementalButton::OnAnyUpgradeBoughtEv);
    RaiseCounter eggs(IncrementalButton::OnEggLevelUpgradeBoughtEv);
    RaiseCounter run(GMgr::OnRunStarted);
    for (IncrementalButton* b : {egg, offline}) {
        haptics.calls.clear();
        ScreenTextAnimation* message = ScreenTextAnimation::Instance();
        ASSERT_NE(message, nullptr);
        // Hidden before each tap, so that finding it active afterwards is the work of this tap and
        // not of the previous button's.
        message->gameObject().SetActive(false);
        Tap(Centre(b));
        EXPECT_EQ(haptics.calls,
                  (std::vector<Call>{{Call::Kind::Preset, ec::HapticPreset::Failure}}));
        EXPECT_TRUE(message->gameObject().activeSelf()) << "the message floats up";
        ASSERT_NE(message->messageText.get(), nullptr);
        EXPECT_EQ(message->messageText->GetText(), "Not enough money!");
    }
    EXPECT_EQ(Storage::CurrencyMain(), 199);
    // This test never sets either level, so these checks rely on the fixture starting from an
    // empty save.
    EXPECT_EQ(Storage::PlayerEggLevel(), 0.f);
    EXPECT_EQ(Storage::OfflineEarnings().Get(), 0);
    // Counts only go up, so a zero sum means that none of the three events was raised.
    EXPECT_EQ(any.count + eggs.count + run.count, 0);
    EXPECT_EQ(Price(egg), "200");
}

TEST_F(IncrementalButtonTest, ThePressBesideTheButtonsStillStartsTheRun) {
    // 1000 covers either upgrade, so an unchanged balance shows that the press missed the buttons
    // rather than being refused for lack of money.
    Storage::SetCurrencyMain(1000);
    LevelLoaded();
    RaiseCounter run(GMgr::OnRunStarted);
    Press({270.f, 300.f});  // the lower screen, below the buttons
    Release({270.f, 300.f});
    EXPECT_EQ(run.count, 1);
    EXPECT_EQ(Storage::CurrencyMain(), 1000);
}

TEST_F(IncrementalButtonTest, TheEggLevelReadsEveryPurchaseEvenAfterTheSumDrifts) {
    // 0.08 added in single precision falls short of the exact multiple: after 183 purchases a
    // floor of the sum reads one less.
    Storage::SetCurrencyMain(0);
    // The count carries over between checkpoints, so the stored sum keeps its accumulated rounding
    // error instead of starting afresh.
    int purchases = 0;
    // 182, 183 and 184 surround the first count where a floor goes wrong; 400 and 2000 let the
    // drift grow further.
    for (int checkpoint : {182, 183, 184, 400, 2000}) {
        while (purchases < checkpoint) {
            // Called directly rather than through a tap, so the empty wallet does not get in the
            // way.
            egg->IncreasePower();
            ++purchases;
        }
        SCOPED_TRACE(purchases);
        LevelLoaded();
        EXPECT_EQ(egg->GetPowerLevel(), purchases);
        // After 183 purchases the cost is 200 * 184 = 36800, whereas a level read one too low
        // would give 36600.
        EXPECT_EQ(egg->GetPowerCost(), 200 * (purchases + 1));
        EXPECT_EQ(LevelText(egg), "Lv. " + std::to_string(purchases + 1));
    }
}

TEST_F(IncrementalButtonTest, ADestroyedButtonLeavesTheOtherSubscribed) {
    // Other objects may listen to these events as well, so the test compares against the counts
    // before the destruction instead of fixed numbers.
    const size_t loaded = GMgr::OnAfterLevelLoaded.SubscriberCount();
    const size_t bought = IncrementalButton::OnAnyUpgradeBoughtEv.SubscriberCount();
    ec::Destroy(&offline->gameObject());
    // The counts are read a step later, so that a destruction put off to the end of the frame has
    // taken place.
    Step();
    EXPECT_EQ(GMgr::OnAfterLevelLoaded.SubscriberCount(), loaded - 1);
    EXPECT_EQ(IncrementalButton::OnAnyUpgradeBoughtEv.SubscriberCount(), bought - 1);
    Storage::SetCurrencyMain(5000);
    // Raising the event calls whoever is still subscribed. The remaining button must redraw with
    // 5000 in the wallet, well above its price of 200.
    IncrementalButton::OnAnyUpgradeBoughtEv.Raise();
    EXPECT_TRUE(LooksAffordable(egg));
}

// On the shipped main scene: an egg-level purchase between runs gives the level's eggs the new
// level at once, and the run still starts from the lower screen.
TEST(IncrementalButtonMainSceneTest, AnEggLevelPurchaseRaisesTheLevelsEggs) {
    ectest::GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    // 250 pays for one upgrade at 200 and leaves 50, too little for the next at 400.
    Storage::SetCurrencyMain(250);
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    // The level loads over several frames, so the test waits up to two seconds of game time for it
    // and fails if it is not there by then.
    ASSERT_TRUE(game.RunUntil(
        [] {
            const GMgr* gm = GMgr::Instance();
            return gm && gm->currentLevel && !gm->LevelLoading();
        },
        2.f));
    game.Seconds(0.5f);  // the fade has gone
    IncrementalButton* button = nullptr;
    for (IncrementalButton* b : ec::FindObjectsOfType<IncrementalButton>())
        if (b->buttonType == IncrementalButtonType::EGG_LEVEL) button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->priceText->GetText(), "200");
    glm::vec2 corners[4];
    button->GetComponent<ec::RectTransform>()->GetWorldCorners(corners);
    const glm::vec2 at = (corners[0] + corners[2]) * 0.5f;

    // Press and release each get their own frame, so the input layer sees them as two separate
    // changes.
    game.Down(at.x, at.y);
    game.Frame();
    game.Up(at.x, at.y);
    game.Frame();

    EXPECT_EQ(Storage::CurrencyMain(), 50);
    EXPECT_FLOAT_EQ(Storage::PlayerEggLevel(), 0.08f);
    EXPECT_FALSE(GMgr::Instance()->GameRunning());
    const GMgr* gm = GMgr::Instance();
    // With no eggs the loop below would pass without checking anything.
    ASSERT_FALSE(gm->eggsOnLevel.empty());
    // An entry may refer to an egg that is already gone; get() then gives null and the entry is
    // skipped.
    for (const ec::Ref<Egg>& e : gm->eggsOnLevel)
        if (const Egg* eggOnLevel = e.get()) {
            EXPECT_FLOAT_EQ(eggOnLevel->eggLevel, 0.08f);
        }

    // The press alone is enough to start the run; no release is sent.
    game.Down(270.f, 300.f);
    game.Frame();
    EXPECT_TRUE(GMgr::Instance()->GameRunning());
}

}  // namespace
