// The skin shop as shipped, opened from the start screen's shop button and driven by taps: the
// paid roll over a page's locked skins (its price, its ticks, when the button comes back and when
// the skin lands, also with the shop closed mid-roll), choosing an unlocked skin, the page ticks,
// the free coins every quarter of an hour, and the selection kept in the save.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/GameSettings.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/persistence/TimeManager.h"
#include "game/services/AdManager.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/PlayerShopPreviewPlatform.h"
#include "game/ui/ShopDialog.h"

namespace {

using Corvex::PersistenceStorage::DateTime;
using Corvex::PersistenceStorage::DateTimeKind;
using Corvex::PersistenceStorage::TimeSpan;

// A clip's name is what Played() looks for later, so each clip needs its own. The sound is
// silence: 800 zero samples at 8000 a second last a tenth of a second.
std::unique_ptr<ec::AudioClip> MakeClip(const std::string& name) {
    auto clip = std::make_unique<ec::AudioClip>();
    clip->SetName(name);
    clip->SetSamples(std::vector<int16_t>(800, 0), 1, 8000);
    return clip;
}

// Each test gets a running game with the HUD on screen and the shop still closed. Tests act
// through taps and stepped frames, then read the dialog's widgets, the save, the recorded sounds
// and the recorded pulses. InMemorySave stands first among the bases, so it is constructed before
// UiFixture and destroyed after it.
class ShopTest : public uitest::InMemorySave, public uitest::UiFixture {
protected:
    // The order matters: the recording haptics, the clock and the random seed are in place before
    // any content loads, and the settings, ads, audio and preview objects exist before the HUD and
    // the dialog canvas are instantiated. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ec::Haptics::SetBackend(&haptics);
        VibrationMgr::ResetThrottleTimes();
        // The clock reads the member at every call, so a test moves the time of day just by
        // assigning clockTicks.
        TimeManager::SetClock([this] { return clockTicks; });
        // A fixed seed makes the rolls repeat from run to run. The tests still check rules, not
        // particular winners.
        ec::Random::InitState(11);
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
        Make("Settings")->AddComponent<GameSettings>();
        Make("Ads")->AddComponent<AdManager>();
        BuildAudio();
        BuildPreview();
        controls = Make("Controls")->AddComponent<Controls>();
        const auto* hudPrefab = engine.assets().Find<ec::Prefab>("Hud");
        const auto* canvasPrefab = engine.assets().Find<ec::Prefab>("DialogCanvas");
        ASSERT_TRUE(hudPrefab && canvasPrefab);
        hud = ec::Instantiate(*hudPrefab);
        ec::Instantiate(*canvasPrefab);
        // Shop() goes through this instance without checking it, so setup stops here if the canvas
        // did not bring one.
        ASSERT_NE(DialogMgr::Instance(), nullptr);
        Step();
        hud->transform().Find("Transition")->gameObject().SetActive(false);  // the fade is over
        // As the first start leaves it: skin 0 unlocked and worn.
        Helmet().Unlocked.Set(0, true);
        Helmet().SetSelected(0);
    }
    // The clock function captures this fixture and the haptics backend is one of its members,
    // while both hooks are static. They have to be cleared before the fixture is destroyed, or a
    // later call would reach a dead object.
    void TearDown() override {
        TimeManager::SetClock({});
        ec::Haptics::SetBackend(nullptr);
    }

    // The object stays inactive while it is filled and is switched on last, so activation finds
    // the source and the clip table already set.
    void BuildAudio() {
        ec::GameObject* go = Make("Audio");
        go->SetActive(false);
        auto* fx = go->AddComponent<ec::AudioSource>();
        fx->playOnAwake = false;
        auto* audio = go->AddComponent<AudioManager>();
        audio->fxAudioSource = fx;
        // The table holds plain pointers; the clips themselves belong to the fixture's unique_ptr
        // members.
        audio->fxAudioClips = {{FxType::SHOP_TICK, tick.get()},
                               {FxType::SHOP_WIN, win.get()},
                               {FxType::DOUBLE_COINS, coins.get()}};
        go->SetActive(true);
    }
    // Filled while inactive, like the audio object. The camera is off on its own account as well,
    // so activating the stage leaves it dark and a test can see the shop turn it on and off.
    void BuildPreview() {
        ec::GameObject* stage = Make("PreviewStage");
        stage->SetActive(false);
        previewCam = Make("PreviewCamera", stage);
        previewCam->SetActive(false);
        stage->AddComponent<PlayerShopPreviewPlatform>()->cam = previewCam;
        stage->SetActive(true);
    }

    static Skin& Helmet() { return Storage::SkinHelmet(); }
    // The middle of two opposite corners: (10, 20) and (110, 60) give (60, 40). The object must
    // have a RectTransform, since the result of GetComponent is used unchecked.
    static glm::vec2 Centre(const ec::GameObject& go) {
        glm::vec2 corners[4];
        go.GetComponent<ec::RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Null both when no dialog is open and when the open dialog is of another type.
    ShopDialog* Shop() const {
        return dynamic_cast<ShopDialog*>(DialogMgr::Instance()->currentDialog.get());
    }
    // Through the start screen's button, and settled.
    ShopDialog& Open() {
        // The reference is good only while this shop is open. A test that closes it and opens it
        // again has to take the new one.
        Tap(Centre(hud->transform().Find("BeforeRunUI/ShopButton")->gameObject()));
        Seconds(0.3f);
        ShopDialog* shop = Shop();
        EXPECT_NE(shop, nullptr) << "the shop button opened the shop";
        return *shop;
    }
    // `k` counts within the page and is not a skin number. The first page holds skins 0 to 8, so
    // there the two agree, but square 1 of page 1 is skin 10.
    ShopSkinButton& Square(ShopDialog& shop, int page, int k) {
        return *shop.shopPages[static_cast<size_t>(page)]->buttons[static_cast<size_t>(k)];
    }
    void TapSquare(ShopDialog& shop, int page, int k) {
        Tap(Centre(Square(shop, page, k).gameObject()));
    }
    // Notes the time of the press, from which RunToAfterPress and the timing checks measure. A
    // second press that should keep the first one's clock has to use Tap directly.
    void TapUnlock(ShopDialog& shop) {
        Tap(Centre(*shop.unlockButton));
        pressedAt = ec::Time::time();
    }
    // Runs on until `s` seconds after the last press on the unlock button.
    void RunToAfterPress(float s) {
        while (ec::Time::time() - pressedAt < s) Step();
    }
    // Drags 240 units to the left in two moves, which brings the next page in, then runs 0.6 s so
    // that the scroll has settled before anything is tapped.
    void SwipeLeft(ShopDialog& shop) {
        const glm::vec2 at = Centre(shop.scrollSnap->gameObject());
        Press(at);
        MoveTo(at - glm::vec2(80.f, 0.f));
        MoveTo(at - glm::vec2(240.f, 0.f));
        Release(at - glm::vec2(240.f, 0.f));
        Seconds(0.6f);
    }
    // The page's squares whose roll frame shows.
    static std::vector<int32_t> Lit(const ShopPage& page) {
        // Holds skin numbers, not positions on the page. It is empty when no roll frame shows.
        std::vector<int32_t> lit;
        for (const auto& b : page.buttons)
            if (b->rollFrame->gameObject().activeSelf()) lit.push_back(b->ButtonSkinIndex);
        return lit;
    }
    // Writes the state of every skin, locking as well as unlocking, so nothing from an earlier
    // case remains. The worn skin is not touched. Taking the set by value lets callers pass a
    // plain {5}.
    static void UnlockAllBut(std::set<int32_t> locked) {
        for (int32_t i = 0; i < Skin::SKIN_COUNT; ++i) Helmet().Unlocked.Set(i, !locked.count(i));
    }
    // Counts every recorded play of the clip so far, so a test interested in one stretch subtracts
    // an earlier count. A negative volume matches any; otherwise the comparison is exact, which
    // tells a roll tick at 1 from a selection tick at 0.3.
    int Played(const std::string& clip, float volume = -1.f) const {
        int n = 0;
        for (const auto& p : ec::AudioSystem::Current()->nullBackend().plays)
            if (p.clip == clip && (volume < 0.f || p.volume == volume)) ++n;
        return n;
    }
    // Other kinds of haptic call are passed over before the preset is compared.
    int Pulses(ec::HapticPreset preset) const {
        int n = 0;
        for (const auto& c : haptics.calls)
            if (c.kind == ec::RecordingHaptics::Call::Kind::Preset && c.preset == preset) ++n;
        return n;
    }
    // All times fall on one fixed UTC day, so Ticks(9, 0) - Ticks(8, 45) is exactly fifteen
    // minutes.
    static int64_t Ticks(int hour, int minute) {
        return DateTime::FromCivil(2027, 1, 2, hour, minute, 0, DateTimeKind::Utc).ticks;
    }

    // The wall clock given to TimeManager. Running frames does not move it; only a test's
    // assignment does, so two readings with frames between them are equal.
    int64_t clockTicks = Ticks(9, 0);
    ec::RecordingHaptics haptics;
    // The clips are owned here because the audio manager is given only raw pointers.
    std::unique_ptr<ec::AudioClip> tick = MakeClip("tick"), win = MakeClip("win"),
                                   coins = MakeClip("coins");
    ec::GameObject* hud = nullptr;
    ec::GameObject* previewCam = nullptr;
    // In engine time, the one that stepping frames advances, not in clockTicks.
    float pressedAt = 0.f;
};

// Follows one visit from the opening tap to the close button. The balance is set before the shop
// opens, so the text and the button's look are checked as the shop first shows them.
TEST_F(ShopTest, OpensOnTheFirstPageWithThePreviewOnAndClosesWithItsButton) {
    Storage::SetCurrencyMain(1234);
    ShopDialog& shop = Open();
    ASSERT_EQ(shop.shopPages.size(), 2u);
    const ShopPage& first = *shop.shopPages[0];
    EXPECT_EQ(shop.currentPage.get(), &first);
    EXPECT_EQ(shop.title->GetText(), first.PageName);
    EXPECT_EQ(shop.coinsText->GetText(), "1234");
    EXPECT_EQ(shop.unlockButtonColor->texts[0]->GetText(), std::to_string(first.Cost));
    EXPECT_TRUE(shop.unlockButtonColor->wrapperActive->activeSelf()) << "1234 covers the price";
    EXPECT_TRUE(previewCam->activeSelf());

    // Every skin has a square, numbered page by page, showing that skin's icon from the
    // constants; with every icon there, nothing is reported.
    std::vector<int32_t> indices;
    const auto& icons = Storage::FindSkinSpritesByType(SkinType::PLAYER_HELMET);
    // Stops here on a wrong count, because the loop below indexes the icons by skin number.
    ASSERT_EQ(icons.size(), static_cast<size_t>(Skin::SKIN_COUNT));
    for (const auto& page : shop.shopPages)
        for (const auto& b : page->buttons) {
            indices.push_back(b->ButtonSkinIndex);
            EXPECT_TRUE(b->icon->gameObject().activeSelf());
            EXPECT_EQ(b->icon->sprite, icons[static_cast<size_t>(b->ButtonSkinIndex)]);
        }
    ASSERT_EQ(indices.size(), static_cast<size_t>(Skin::SKIN_COUNT));
    // The pages' squares, taken one after another, must give 0, 1, 2 and so on without gap or
    // repeat. Other tests rely on this when they use a skin number as a position on the first
    // page.
    for (int32_t i = 0; i < Skin::SKIN_COUNT; ++i) EXPECT_EQ(indices[static_cast<size_t>(i)], i);
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("no icon for skins"), std::string::npos) << line;
    EXPECT_TRUE(Square(shop, 0, 0).selectedFrame->gameObject().activeSelf());
    EXPECT_TRUE(Square(shop, 0, 0).iconWrapper->activeSelf());
    EXPECT_TRUE(Square(shop, 0, 1).padlock->gameObject().activeSelf());

    // The start screen's button is still there behind the shop, so a tap at its place must leave
    // the same dialog open.
    Tap(Centre(hud->transform().Find("BeforeRunUI/ShopButton")->gameObject()));
    EXPECT_EQ(Shop(), &shop) << "the dimmed area kept the tap from the button behind";
    Tap(Centre(shop.transform().Find("Panel/CloseButton")->gameObject()));
    Seconds(0.3f);
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_FALSE(previewCam->activeSelf());
}

// What a press on the unlock button does with the balance and the page as they stand.
TEST_F(ShopTest, TheUnlockButtonPaysThePagePriceOnlyWhenThereIsSomethingToRollAndMoneyEnough) {
    // `buttonShown` is whether the page still has something to roll, `rolls` whether the press
    // starts one. Too little money leaves the button visible but without effect.
    struct Case {
        const char* what;
        int64_t balance;
        std::set<int32_t> locked;
        bool buttonShown, rolls;
    };
    // The rolling case has to stay last: UnlockAllBut does not reset the worn skin, and the two
    // cases before it expect skin 0 to be worn still.
    for (const Case& c : {
             // Skins 9 and 10 are on the second page, so the first page has nothing locked
             // although the shop as a whole has.
             Case{"every skin of the page unlocked", 5000, {9, 10}, false, false},
             Case{"too little money", 999, {1, 2, 3}, true, false},
             Case{"exactly enough money", 1000, {1, 2, 3}, true, true},
         }) {
        SCOPED_TRACE(c.what);
        UnlockAllBut(c.locked);
        Storage::SetCurrencyMain(c.balance);
        ShopDialog& shop = Open();
        const ShopPage& page = *shop.shopPages[0];
        EXPECT_EQ(shop.unlockButton->activeSelf(), c.buttonShown);
        EXPECT_EQ(shop.unlockButtonColor->wrapperActive->activeSelf(), c.balance >= page.Cost);
        // Taken from the object even when it is hidden, so that the tap lands where the button
        // would be.
        const glm::vec2 where = Centre(*shop.unlockButton);

        Tap(where);
        pressedAt = ec::Time::time();
        if (!c.buttonShown) {
            EXPECT_EQ(Storage::CurrencyMain(), c.balance) << "the tap where it was did nothing";
        } else if (!c.rolls) {
            EXPECT_EQ(Storage::CurrencyMain(), c.balance);
            // Reddest at 0.2 s, white again by 0.4 s.
            float reddest = 1.f, reddestAt = 0.f;
            // Red stays at 1 while green drops, so the lowest green marks the reddest moment. The
            // loop runs to 0.45 s, a little past the end of the flash, so the last colour read is
            // the restored white.
            while (ec::Time::time() - pressedAt < 0.45f) {
                Step();
                const ec::Color now = shop.coinsText->color;
                EXPECT_NEAR(now.r, 1.f, 1e-4f);
                if (now.g < reddest) {
                    reddest = now.g;
                    reddestAt = ec::Time::time() - pressedAt;
                }
            }
            // Frames need not fall exactly on the peak, hence a small margin for both the colour
            // and its time.
            EXPECT_LT(reddest, 0.05f);
            EXPECT_NEAR(reddestAt, 0.2f, 0.02f);
            EXPECT_NEAR(shop.coinsText->color.g, 1.f, 1e-4f) << "white at 0.4 s";
            EXPECT_NEAR(shop.coinsText->color.b, 1.f, 1e-4f);
        } else {
            // The price leaves the save at the press, long before the skin lands, and the button
            // is off from the same moment.
            EXPECT_EQ(Storage::CurrencyMain(), c.balance - page.Cost);
            EXPECT_FALSE(shop.unlockCorvexButton->ButtonEnabled);
        }
        // 2.5 s is past the landing at 2.39 s, so the cases without a roll also show that nothing
        // arrives late.
        RunToAfterPress(2.5f);
        for (int32_t i : c.locked)
            EXPECT_EQ(Helmet().Unlocked.Get(i), c.rolls && Helmet().Selected() == i) << i;
        if (c.rolls) {
            EXPECT_EQ(Storage::CurrencyMain(), 0);
            EXPECT_TRUE(c.locked.count(Helmet().Selected())) << "the won skin is worn";
            EXPECT_EQ(shop.coinsText->GetText(), "0");
        } else {
            EXPECT_EQ(Helmet().Selected(), 0);
        }
        shop.ContinueClicked();
        Seconds(0.3f);
        ASSERT_EQ(Shop(), nullptr);
    }
}

// The roll over a page with several locked skins: fifteen ticks, each lighting one locked square
// that is never the one lit before it, a tick sound and a heavy pulse each, and the last tick's
// skin is the one that lands at 2.39 s, with the button back 0.2 s before.
TEST_F(ShopTest, TheRollTicksOverTheLockedSquaresAndLandsOnTheLastOne) {
    // With three candidates each tick can move to a different square. All are on the first page,
    // so their numbers also serve as positions for Square().
    const std::set<int32_t> locked = {2, 4, 7};
    UnlockAllBut(locked);
    Storage::SetCurrencyMain(1500);
    ShopDialog& shop = Open();
    const ShopPage& page = *shop.shopPages[0];
    const int ticksBefore = Played("tick", 1.f);
    TapUnlock(shop);

    std::vector<int32_t> shown;  // the lit square after each change
    bool enabledEarly = false, enabledAt219 = false;
    while (ec::Time::time() - pressedAt < 2.35f) {
        const std::vector<int32_t> lit = Lit(page);
        ASSERT_LE(lit.size(), 1u);
        // Only changes are noted, so a tick that stayed on its square would leave the list short:
        // 2, 4, 4, 7 is kept as 2, 4, 7 and fails the count of fifteen below.
        if (!lit.empty() && (shown.empty() || shown.back() != lit[0])) shown.push_back(lit[0]);
        const float t = ec::Time::time() - pressedAt;
        // The button should come back at 2.19 s. Frames within 0.04 s of that are left unjudged:
        // any enabled frame before 2.15 s is an error, and after 2.23 s the last reading counts.
        if (t < 2.15f) enabledEarly |= shop.unlockCorvexButton->ButtonEnabled;
        if (t > 2.23f) enabledAt219 = shop.unlockCorvexButton->ButtonEnabled;
        Step();
    }
    EXPECT_EQ(Played("tick", 1.f) - ticksBefore, ShopDialog::kRollTicks);
    EXPECT_EQ(Pulses(ec::HapticPreset::HeavyImpact), ShopDialog::kRollTicks);
    EXPECT_EQ(shown.size(), static_cast<size_t>(ShopDialog::kRollTicks))
        << "every tick moved the frame to another square";
    for (int32_t s : shown) EXPECT_TRUE(locked.count(s)) << s;
    EXPECT_FALSE(enabledEarly);
    EXPECT_TRUE(enabledAt219);
    for (int32_t i : locked)
        EXPECT_FALSE(Helmet().Unlocked.Get(i)) << "nothing lands before 2.39 s";
    EXPECT_EQ(Played("win"), 0);

    // 0.04 s past the landing, which leaves room for whole frames.
    RunToAfterPress(2.43f);
    EXPECT_TRUE(Helmet().Unlocked.Get(shown.back()));
    EXPECT_EQ(Helmet().Selected(), shown.back());
    EXPECT_TRUE(Lit(page).empty());
    EXPECT_TRUE(Square(shop, 0, shown.back()).selectedFrame->gameObject().activeSelf());
    EXPECT_FALSE(Square(shop, 0, 0).selectedFrame->gameObject().activeSelf());
    EXPECT_EQ(Played("win"), 1);
    // The landing gives a heavy pulse of its own, so fifteen ticks make sixteen pulses.
    EXPECT_EQ(Pulses(ec::HapticPreset::HeavyImpact), ShopDialog::kRollTicks + 1);
    EXPECT_EQ(shop.coinsText->GetText(), "500");
    EXPECT_TRUE(shop.unlockButton->activeSelf()) << "two skins left";
}

// With one candidate the rule against repeating a square cannot hold, so the same frame has to
// stay lit from the first step after the press.
TEST_F(ShopTest, ASingleLockedSkinShowsOnEveryTickAndIsUnlockedAtTheEnd) {
    UnlockAllBut({5});
    Storage::SetCurrencyMain(1000);
    ShopDialog& shop = Open();
    const ShopPage& page = *shop.shopPages[0];
    TapUnlock(shop);
    int framesLit = 0, frames = 0;
    while (ec::Time::time() - pressedAt < 1.95f) {
        Step();
        ++frames;
        // Adds one only when skin 5 is the sole lit square, so a single dark frame makes the two
        // counts differ.
        framesLit += Lit(page) == std::vector<int32_t>{5};
    }
    EXPECT_EQ(framesLit, frames);
    // By 1.95 s all fifteen ticks are over, and the pulse of the landing has not come yet.
    EXPECT_EQ(Pulses(ec::HapticPreset::HeavyImpact), ShopDialog::kRollTicks);
    RunToAfterPress(2.43f);
    EXPECT_TRUE(Helmet().Unlocked.Get(5));
    EXPECT_EQ(Helmet().Selected(), 5);
    EXPECT_FALSE(shop.unlockButton->activeSelf()) << "the page has nothing left to roll";
}

// The button takes presses again at 2.19 s, while the first roll's skin is still to land: a new
// roll then goes over the other locked skins; with none other left it costs nothing.
TEST_F(ShopTest, APressBeforeTheResultLandsNeverPaysForTheSkinAlreadyDrawn) {
    struct Case {
        const char* what;
        std::set<int32_t> locked;
        bool secondRoll;
    };
    for (const Case& c :
         {Case{"two locked skins", {3, 8}, true}, Case{"the last locked skin", {6}, false}}) {
        SCOPED_TRACE(c.what);
        UnlockAllBut(c.locked);
        // Enough for several rolls, so a second press that costs nothing cannot be explained by an
        // empty purse.
        Storage::SetCurrencyMain(5000);
        ShopDialog& shop = Open();
        TapUnlock(shop);
        EXPECT_EQ(Storage::CurrencyMain(), 4000);
        RunToAfterPress(2.1f);
        // Tap is used instead of TapUnlock, here and below, to keep pressedAt at the first press;
        // 2.24 s then falls between the button's return at 2.19 s and the landing at 2.39 s.
        Tap(Centre(*shop.unlockButton));
        EXPECT_EQ(Storage::CurrencyMain(), 4000) << "the button is off during the roll";
        RunToAfterPress(2.24f);
        Tap(Centre(*shop.unlockButton));
        EXPECT_EQ(Storage::CurrencyMain(), c.secondRoll ? 3000 : 4000);
        // Long enough for a second roll, too, to land.
        Seconds(2.6f);
        // With skins 3 and 8 locked, both end up unlocked only if the second roll left out the one
        // already drawn.
        for (int32_t i : c.locked) EXPECT_TRUE(Helmet().Unlocked.Get(i)) << i;
        shop.ContinueClicked();
        Seconds(0.3f);
    }
}

TEST_F(ShopTest, ClosingMidRollStillUnlocksAndSelectsTheSkin) {
    UnlockAllBut({1, 2, 3, 4});
    Storage::SetCurrencyMain(1000);
    ShopDialog& shop = Open();
    TapUnlock(shop);
    // One second in, the roll is still ticking and the price has been paid.
    RunToAfterPress(1.f);
    Tap(Centre(shop.transform().Find("Panel/CloseButton")->gameObject()));
    Seconds(0.3f);
    ASSERT_EQ(Shop(), nullptr) << "closed and gone";
    // Counted once the dialog is gone, so that the comparison below covers just the rest of the
    // roll.
    const int ticks = Played("tick");
    RunToAfterPress(2.43f);
    // Each unlocked skin adds one, so the sum shows that exactly one was won, whichever it is.
    int won = 0;
    for (int32_t i : {1, 2, 3, 4}) won += Helmet().Unlocked.Get(i);
    EXPECT_EQ(won, 1);
    EXPECT_TRUE(Helmet().Unlocked.Get(Helmet().Selected()));
    EXPECT_NE(Helmet().Selected(), 0);
    EXPECT_EQ(Played("tick"), ticks) << "no ticks for a closed shop";
    EXPECT_EQ(Played("win"), 0);
    EXPECT_EQ(Storage::CurrencyMain(), 0);
}

// Choosing: a locked square does nothing; an unlocked one is worn at once with a soft tick, and
// stays worn in the save after the game is closed and started again.
TEST_F(ShopTest, TappingAnUnlockedSkinSelectsItAndTheSaveKeepsIt) {
    ectest::TempFolder dir;
    const auto path = dir.path() / "save.db";
    {
        // From here to the end of the block the file is the current save, not the fixture's memory
        // store. Skin 0, unlocked there by SetUp, therefore has to be unlocked again. `current` is
        // declared after `file`, so it is undone before the file is let go.
        auto file = ec::SqliteKeyValueStore::Open(path);
        ec::ScopedCurrentStore current(*file);
        Helmet().Unlocked.Set(0, true);
        Helmet().Unlocked.Set(10, true);
        ShopDialog& shop = Open();
        TapSquare(shop, 0, 4);  // locked
        EXPECT_EQ(Helmet().Selected(), 0);
        EXPECT_EQ(Played("tick", 0.3f), 0);
        SwipeLeft(shop);
        EXPECT_EQ(shop.currentPage.get(), shop.shopPages[1].get());
        EXPECT_EQ(shop.title->GetText(), shop.shopPages[1]->PageName);
        TapSquare(shop, 1, 1);  // skin 10
        EXPECT_EQ(Helmet().Selected(), 10);
        EXPECT_EQ(Played("tick", 0.3f), 1);
        EXPECT_TRUE(Square(shop, 1, 1).selectedFrame->gameObject().activeSelf());
        EXPECT_FALSE(Square(shop, 0, 0).selectedFrame->gameObject().activeSelf());
        shop.ContinueClicked();
        Seconds(0.3f);
    }
    // Opened only after the block has released the first store, so the values read below come from
    // what was written to the file.
    auto reopened = ec::SqliteKeyValueStore::Open(path);
    ec::ScopedCurrentStore current(*reopened);
    EXPECT_EQ(Helmet().Selected(), 10);
    EXPECT_TRUE(Helmet().Unlocked.Get(10));
}

// Page changes tick, except in the first half second after the shop was set up (its own first
// page included).
TEST_F(ShopTest, PageChangesTickOnlyAfterTheFirstHalfSecond) {
    // Open() is avoided because its longer wait would use up more of the silent half second; for
    // the same reason the swipe is done by hand, without SwipeLeft's 0.6 s of settling.
    Tap(Centre(hud->transform().Find("BeforeRunUI/ShopButton")->gameObject()));
    Seconds(0.21f);
    ShopDialog* shop = Shop();
    ASSERT_NE(shop, nullptr);
    const int before = Played("tick");
    const glm::vec2 at = Centre(shop->scrollSnap->gameObject());
    Press(at);
    MoveTo(at - glm::vec2(240.f, 0.f));
    Release(at - glm::vec2(240.f, 0.f));
    // Makes sure that the swipe really fell inside the silent time; otherwise the missing tick
    // would prove nothing.
    ASSERT_LT(ec::Time::time() - shop->dialogInitTime, ShopDialog::kTickSilence);
    EXPECT_EQ(shop->currentPage.get(), shop->shopPages[1].get());
    EXPECT_EQ(Played("tick"), before) << "silent in the first half second";
    // Carries the shop past the half second and lets the scroll settle before the swipe back.
    Seconds(0.6f);
    Press(at);
    MoveTo(at + glm::vec2(240.f, 0.f));
    Release(at + glm::vec2(240.f, 0.f));
    Step();
    EXPECT_EQ(shop->currentPage.get(), shop->shopPages[0].get());
    EXPECT_EQ(Played("tick"), before + 1);
}

TEST_F(ShopTest, TheFreeCoinsButtonComesBackAfterAQuarterOfAnHour) {
    struct Case {
        const char* what;
        int64_t lastUsed;  // 0: never
        bool shown;
    };
    // The unused case must come first, since nothing clears the saved time once a later case has
    // written it. The limit is strict: at exactly fifteen minutes the button is still hidden.
    for (const Case& c :
         {Case{"never used", 0, true}, Case{"used ten minutes ago", Ticks(8, 50), false},
          Case{"used exactly fifteen minutes ago", Ticks(8, 45), false},
          Case{"used sixteen minutes ago", Ticks(8, 44), true}}) {
        SCOPED_TRACE(c.what);
        if (c.lastUsed) {
            // The clock is set back for a moment so that the stamp is made by TimeNow(), then
            // returned to nine o'clock before the shop opens.
            clockTicks = c.lastUsed;
            Storage::PreviousExtraGemsUsedTime().Set(TimeManager::TimeNow());
        }
        clockTicks = Ticks(9, 0);
        ShopDialog& shop = Open();
        EXPECT_EQ(shop.extraGemsButton->activeSelf(), c.shown);
        shop.ContinueClicked();
        Seconds(0.3f);
    }
}

TEST_F(ShopTest, TheFreeCoinsAddThreeHundredFiftyCountedUpAndHideTheButton) {
    // 800 and the 350 coins make 1150, which crosses the price of 1000, so the unlock button's
    // look must change as well.
    Storage::SetCurrencyMain(800);
    ShopDialog& shop = Open();
    ASSERT_TRUE(shop.extraGemsButton->activeSelf());
    EXPECT_FALSE(shop.unlockButtonColor->wrapperActive->activeSelf()) << "800 is not enough";
    Tap(Centre(*shop.extraGemsButton));
    // The save has the whole reward at once; the count on screen catches up later.
    EXPECT_EQ(Storage::CurrencyMain(), 1150);
    EXPECT_EQ(AdManager::Instance()->RewardedAdType, RewardedAdType::SHOP_EXTRA_GEMS);
    EXPECT_FALSE(shop.extraGemsButton->activeSelf());
    EXPECT_TRUE(shop.unlockButtonColor->wrapperActive->activeSelf()) << "1150 is";
    // Exact equality holds because clockTicks stands still between the tap and this line.
    EXPECT_EQ(Storage::PreviousExtraGemsUsedTime().Get(), TimeManager::TimeNow());
    EXPECT_EQ(Played("coins"), 1);
    Seconds(0.5f);
    EXPECT_EQ(shop.coinsText->GetText(), "800") << "the count starts at 0.6 s";
    EXPECT_EQ(Pulses(ec::HapticPreset::MediumImpact), 0);
    // Now 1 s after the tap: the text must have left 800 but not yet reached 1150. The next wait
    // takes it to 1.8 s, when the count is over.
    Seconds(0.5f);
    const std::string mid = shop.coinsText->GetText();
    EXPECT_NE(mid, "800");
    EXPECT_NE(mid, MathUtils::FormatNumber(int64_t{1150})) << "still counting at 1 s";
    Seconds(0.8f);
    EXPECT_EQ(shop.coinsText->GetText(), MathUtils::FormatNumber(int64_t{1150}));
    EXPECT_EQ(Pulses(ec::HapticPreset::MediumImpact), ShopDialog::kExtraGemsPulses);

    // A reward for another placement is not the shop's.
    AdManager::Instance()->RewardedAdType = RewardedAdType::LVL_FINISHED_X_MONEY;
    // Raised by hand while the shop is still open, so its refusal rests on the placement alone.
    AdManager::OnVideoReward.Raise();
    EXPECT_EQ(Storage::CurrencyMain(), 1150);

    shop.ContinueClicked();
    Seconds(0.3f);
    clockTicks += 10 * TimeSpan::kTicksPerMinute;
    EXPECT_FALSE(Open().extraGemsButton->activeSelf()) << "ten minutes later it is still away";
}

}  // namespace
