// The HUD's level strip, floating message and coin burst, and the shipped HUD that holds them
// with the shop button.

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "UiFixture.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "game/ui/ProgressionPanel.h"
#include "game/ui/ScreenTextAnimation.h"
#include "game/ui/UICoinsAnimation.h"

namespace {

using Corvex::Constants::Const;
using State = ProgressionPanelEntryState;

// The three colours must stay different from one another: StateOf reads an entry's state back from
// its square's colour, and two equal values would make two states look the same.
constexpr const char* kActive = "#112233FF";
constexpr const char* kInactive = "#445566FF";
constexpr const char* kCurrent = "#778899FF";

// Shared base for the HUD tests. It puts an in-memory save under Storage, can load a constants
// asset holding just the strip's colours, and keeps a clock so that tests can name moments on an
// animation's timeline instead of counting frames.
class HudFixture : public uitest::UiFixture {
protected:
    // Splices the colour constants into the JSON text, so the asset and the tests share one set of
    // values. It has to run before a strip wakes or StateOf asks Const::Colors() for them.
    void LoadColours() {
        ectest::LoadOrFail(
            engine,
            {{"Const.json", std::string(R"({"kind": "asset", "type": "Const",
            "fields": {"colors": {"progressionPanelActive": ")") +
                                kActive + R"(", "progressionPanelInactive": ")" + kInactive +
                                R"(", "progressionPanelCurrent": ")" + kCurrent + R"("}}})"}});
    }
    // Time since the fixture started stepping, in whole frames.
    void RunTo(float t) {
        // Stops on the first frame at or after t, so it can overshoot by up to one kDt; checks
        // near a change of phase leave room for that. The time is absolute, not a duration:
        // RunTo(0.2f) followed by RunTo(1.72f) steps only the difference, and a time already
        // reached steps nothing.
        while (now < t) {
            Step();
            now += kDt;
        }
    }

    // The store is declared before the scope that makes it current, so it is built first and
    // destroyed last, and the scope never refers to a store that is gone.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    // Advanced by RunTo alone. A bare Step(), such as the layout frame in the Build methods, moves
    // the engine on but leaves this clock where it was, so an animation started right after Build
    // begins at 0.
    float now = 0.f;
};

// ----------------------------------------------------------------------------------------------
// Level strip

class LevelStripTest : public HudFixture {
protected:
    // Builds the strip from the inside out: colours first, then five complete entries under a
    // switched-off parent, then the panel component. Switching the parent on last lets the panel
    // find its entries as it wakes.
    void SetUp() override {
        LoadColours();
        canvas = MakeCanvas("Canvas", 0);
        panelObject = Make("Strip", &canvas->gameObject());
        panelObject->SetActive(false);  // its entries are there before it wakes, as in content
        for (int i = 0; i < 5; ++i) {
            ec::GameObject* e =
                Element(panelObject, "Entry" + std::to_string(i), {0, 0}, {100, 100});
            auto* entry = e->AddComponent<ProgressionPanelEntry>();
            entry->square = e->GetComponent<ec::Image>();
            entry->skull = Make("Skull", e);
            entry->key = Make("Key", e);
            entry->levelText = Make("Label", e)->AddComponent<ec::Text>();
            entries.push_back(entry);
        }
        panel = panelObject->AddComponent<ProgressionPanel>();
        panelObject->SetActive(true);
    }
    // Turns the square's colour back into a state. A colour that matches none of the three records
    // a failure and still returns INACTIVE; EXPECT is used because ASSERT cannot appear in a
    // function that returns a value.
    static State StateOf(const ProgressionPanelEntry& e) {
        const ec::Color c = e.square->color;
        if (c == Const::Colors().progressionPanelActive) return State::ACTIVE;
        if (c == Const::Colors().progressionPanelCurrent) return State::CURRENT;
        EXPECT_EQ(c, Const::Colors().progressionPanelInactive);
        return State::INACTIVE;
    }

    ec::Canvas* canvas = nullptr;
    ec::GameObject* panelObject = nullptr;
    ProgressionPanel* panel = nullptr;
    // The entries in the order they were created, kept apart from panel->entries so that the list
    // the panel collects can be compared with it.
    std::vector<ProgressionPanelEntry*> entries;
};

// Stored levels count from 0 and labels from 1. The block starts at the total rounded down to a
// multiple of five: a total of 7 gives first level 5, so the current entry is 7 - 5 = 2 and its
// label reads 8.
TEST_F(LevelStripTest, ShowsTheBlockOfFiveHoldingTheLevelAboutToBePlayed) {
    ASSERT_EQ(panel->entries.size(), 5u) << "the entries among its children, in child order";
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(panel->entries[i].get(), entries[i]);

    constexpr State A = State::ACTIVE, I = State::INACTIVE, C = State::CURRENT;
    struct Case {
        int levelTotal;
        int firstLevel;
        State states[5];
        const char* markers;  // per entry: 's' skull, 'k' key, 'n' number
    };
    // The fifth entry carries the skull, and in these rows the keys fall on labels divisible by
    // three: 3 in the first block, 6 and 9 in the second. The same strip serves every row, so
    // entry 0 goes from number to key and back, which also proves that a marker from the previous
    // row is switched off.
    const Case cases[] = {
        {0, 0, {C, I, I, I, I}, "nnkns"},  // the first level ever: level 3 carries a key
        {7, 5, {A, A, C, I, I}, "knnks"},  // levels 6 to 10: 6 and 9 carry keys, 8 is current
        {4, 0, {A, A, A, A, C}, "nnkns"},  // the boss level is the one about to be played
        {5, 5, {C, I, I, I, I}, "knnks"},  // a new block starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("LevelTotal " + std::to_string(c.levelTotal));
        // The total has to be stored before the event is raised, because the strip works out its
        // block while handling the event.
        Storage::LevelTotal().Set(c.levelTotal);
        GMgr::OnLevelLoaded.Raise();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            const ProgressionPanelEntry& e = *entries[static_cast<size_t>(i)];
            EXPECT_EQ(e.Level, c.firstLevel + i);
            EXPECT_EQ(StateOf(e), c.states[i]);
            EXPECT_EQ(e.skull->activeSelf(), c.markers[i] == 's');
            EXPECT_EQ(e.key->activeSelf(), c.markers[i] == 'k');
            EXPECT_EQ(e.levelText->gameObject().activeSelf(), c.markers[i] == 'n');
            EXPECT_EQ(e.levelText->text, std::to_string(c.firstLevel + i + 1));
        }
    }
}

TEST_F(LevelStripTest, AStateOutsideTheThreeKeepsTheColourAndAGoneStripIsNotCalled) {
    ProgressionPanelEntry& e = *entries[0];
    // Gives the square a known colour first, so that the out-of-range state can be seen to leave
    // it alone.
    e.SetState(State::ACTIVE);
    e.SetState(static_cast<State>(3));
    EXPECT_EQ(e.square->color, Const::Colors().progressionPanelActive);

    Storage::LevelTotal().Set(2);
    GMgr::OnLevelLoaded.Raise();
    ASSERT_EQ(entries[2]->Level, 2);
    // Only the panel component is destroyed. The entries sit on child objects and can still be
    // read afterwards, which is what lets the test notice a late update: with a total of 7, a
    // strip still listening would set entry 2 to level 7 instead of leaving it at 2.
    ec::Destroy(panel);
    Step();
    Storage::LevelTotal().Set(7);
    GMgr::OnLevelLoaded.Raise();  // a handler left behind would run on a destroyed panel
    EXPECT_EQ(entries[2]->Level, 2) << "the strip stopped listening when it was destroyed";
    EXPECT_FALSE(GMgr::OnLevelLoaded.HasSubscribers());
}

// ----------------------------------------------------------------------------------------------
// Floating message

class FloatingMessageTest : public HudFixture {
protected:
    // Keeps the object off until messageText is set, so the component wakes with its label in
    // place. It then hides itself on waking, which is why the tests find it inactive after Build.
    // "Other" is added after the message so that the message is not already the last sibling and
    // the drawn-on-top check has something to prove.
    void Build() {
        canvas = MakeCanvas("Canvas", 0);
        messageObject = Element(&canvas->gameObject(), "Message", {0, 0}, {800, 120}, false);
        messageObject->SetActive(false);
        label = Make("Label", messageObject)->AddComponent<ec::Text>();
        message = messageObject->AddComponent<ScreenTextAnimation>();
        message->messageText = label;
        Element(&canvas->gameObject(), "Other", {0, 0}, {10, 10});
        messageObject->SetActive(true);
        Step();  // the canvas is laid out long before anything shows a message
    }
    ec::Transform& T() { return messageObject->transform(); }

    ec::Canvas* canvas = nullptr;
    ec::GameObject* messageObject = nullptr;
    ec::Text* label = nullptr;
    ScreenTextAnimation* message = nullptr;
};

TEST_F(FloatingMessageTest, PopsUpAtItsScreenFractionRisesFadesAndSwitchesOff) {
    ScreenTextAnimation::Animate("too early", 0.5f, 0.35f);  // no message object yet: nothing
    Build();
    EXPECT_EQ(ScreenTextAnimation::Instance(), message);
    EXPECT_FALSE(messageObject->activeSelf()) << "it starts hidden";
    EXPECT_EQ(label->text, "");

    ScreenTextAnimation::Animate("Not enough money!", 0.5f, 0.35f);
    EXPECT_TRUE(messageObject->activeSelf());
    EXPECT_EQ(label->text, "Not enough money!");
    EXPECT_NEAR(T().position().x, 270.f, 1e-3f) << "half of the 540 px width";
    EXPECT_NEAR(T().position().y, 336.f, 1e-3f) << "0.35 of the 960 px height";
    EXPECT_EQ(T().localScale(), glm::vec3(0.f));
    EXPECT_EQ(label->color.a, 1.f);
    EXPECT_EQ(T().GetSiblingIndex(), canvas->transform().childCount() - 1) << "drawn on top";

    // The stop may fall slightly after the pop-up ends, when the rise has just begun, hence a
    // tolerance of a whole pixel on the height here.
    RunTo(0.2f);
    EXPECT_NEAR(T().localScale().x, 1.f, 1e-3f);
    EXPECT_NEAR(T().position().y, 336.f, 1.f) << "the rise starts once it has popped up";
    RunTo(1.72f);
    EXPECT_NEAR(T().position().y, 436.f, 1e-2f) << "100 px up";
    EXPECT_NEAR(T().position().x, 270.f, 1e-3f);
    // Stops a little short of 2.4 so that overshooting by part of a frame does not run into the
    // fade.
    RunTo(2.38f);
    EXPECT_EQ(label->color.a, 1.f) << "no fade before 2.4 s";
    RunTo(2.65f);
    EXPECT_GT(label->color.a, 0.f);
    EXPECT_LT(label->color.a, 1.f);
    RunTo(2.92f);
    EXPECT_FALSE(messageObject->activeSelf()) << "gone once the timeline has played";
    EXPECT_NEAR(label->color.a, 0.f, 1e-3f);
}

TEST_F(FloatingMessageTest, ASecondMessageReplacesTheFirstAndRestartsAtItsOwnPlace) {
    Build();
    ScreenTextAnimation::Animate("first", 0.5f, 0.35f);
    // The clock is not reset for the second message, so its own timeline starts at about 2.6 and
    // ends near 2.6 + 2.92 = 5.52. The first would have ended near 2.92, so the check at 3.2 falls
    // after the old end and well before the new one.
    RunTo(2.6f);  // the first is fading
    ASSERT_LT(label->color.a, 1.f);
    ScreenTextAnimation::Animate("second", 0.2f, 0.6f);
    EXPECT_EQ(label->text, "second");
    EXPECT_EQ(T().localScale(), glm::vec3(0.f)) << "from scale 0 again";
    EXPECT_EQ(label->color.a, 1.f);
    RunTo(2.7f);
    // The new place is 0.2 of 540 = 108 across and 0.6 of 960 = 576 up. The second message is
    // still popping up at this point, so any change in height would have to come from the first
    // one's rise.
    EXPECT_NEAR(T().position().x, 108.f, 1e-3f);
    EXPECT_NEAR(T().position().y, 576.f, 1e-3f) << "the first one's rise no longer moves it";
    EXPECT_EQ(label->color.a, 1.f) << "the first one's fade is over";
    RunTo(3.2f);
    EXPECT_TRUE(messageObject->activeSelf()) << "the first timeline's end does not hide it";
    RunTo(2.6f + 2.92f);
    EXPECT_FALSE(messageObject->activeSelf());
    EXPECT_NEAR(T().position().y, 676.f, 1e-2f);
}

// ----------------------------------------------------------------------------------------------
// Coin burst

class CoinBurstTest : public HudFixture {
protected:
    // Can be called again within one test: it repoints every member at new objects and empties the
    // coin list. All the coins start switched off, and burst->coins holds them in the same order
    // as coins, so index i means the same coin in both.
    void Build(int coinCount) {
        canvas = MakeCanvas("Canvas", 0);
        burstObject = Element(&canvas->gameObject(), "Burst", {0, -200}, {0, 0}, false);
        burst = burstObject->AddComponent<UICoinsAnimation>();
        coins.clear();
        for (int i = 0; i < coinCount; ++i) {
            ec::GameObject* coin =
                Element(burstObject, "Coin" + std::to_string(i), {0, 0}, {60, 60});
            coin->SetActive(false);
            burst->coins.emplace_back(coin);
            coins.push_back(coin);
        }
        target =
            &Element(&canvas->gameObject(), "Target", {400, 800}, {10, 10}, false)->transform();
        // Without a frame of layout, target->position() would not yet be the place on the canvas
        // that the tests take as the destination.
        Step();  // laid out
    }

    ec::Canvas* canvas = nullptr;
    ec::GameObject* burstObject = nullptr;
    UICoinsAnimation* burst = nullptr;
    std::vector<ec::GameObject*> coins;
    ec::Transform* target = nullptr;
};

TEST_F(CoinBurstTest, CoinsSpreadThenFlyOneByOneToWhereTheTargetWas) {
    struct Case {
        const char* name;
        int coins, amount;
        bool fast;
        float radius;
        float lastFlies, lastGone;  // when the last flying coin sets off and has shrunk away
    };
    // For n flying coins the fast rows follow lastFlies = 0.1 + 0.007n + 0.012(n - 1), and
    // lastGone has 0.35 in place of 0.1 and a further 0.2 at the end. With n = 50 that gives 0.1 +
    // 0.35 + 0.588 = 1.038 and 1.488. The slow row doubles everything except the final 0.2: 2.076
    // and 2 x 1.288 + 0.2 = 2.776. In the last row n is 4, the coins there are, not the 80 asked
    // for.
    const Case cases[] = {
        {"fast, 50 of 50", 50, 50, true, 400.f, 1.038f, 1.488f},
        {"slow, 50 of 50", 50, 50, false, 200.f, 2.076f, 2.776f},
        {"fast, 3 of 5", 5, 3, true, 200.f, 0.1f + 0.021f + 0.024f, 0.35f + 0.021f + 0.024f + 0.2f},
        {"fast, more asked than there are", 4, 80, true, 200.f, 0.1f + 0.028f + 0.036f,
         0.35f + 0.028f + 0.036f + 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The burst, its coins and the target all hang under the canvas, so destroying it clears
        // the whole previous case. On the first pass there is no canvas yet.
        if (canvas) ec::Destroy(&canvas->gameObject());  // a fresh burst for each case
        Build(c.coins);
        now = 0.f;
        // At least 1 in every row, which keeps the index flying - 1 valid.
        const int flying = std::min(c.coins, c.amount);
        ec::GameObject* last = coins[static_cast<size_t>(flying - 1)];
        // Read before the target is moved, so the later distances are measured to where it stood
        // when the burst began. A coin following the live target would end over 400 px away.
        const glm::vec3 destination = target->position();
        burst->Animate(*target, c.amount, c.radius, c.fast);
        target->SetPosition(destination + glm::vec3(-300.f, -300.f, 0.f));  // too late to count
        for (int i = 0; i < c.coins; ++i) {
            EXPECT_EQ(coins[static_cast<size_t>(i)]->activeSelf(), i < flying) << "coin " << i;
            if (i < flying) {
                EXPECT_EQ(coins[static_cast<size_t>(i)]->transform().localPosition(),
                          glm::vec3(0.f));
            }
        }

        // Just before the last coin sets off it should be resting at its spot in the disc.
        // Checking that it is more than 50 px from the destination keeps the arrival check below
        // from passing without any flight.
        RunTo(c.lastFlies - 0.03f);
        const glm::vec3 spot = last->transform().localPosition();
        EXPECT_LE(glm::length(spot), c.radius + 1e-3f) << "still in the disc";
        EXPECT_EQ(spot.z, 0.f);
        EXPECT_NEAR(last->transform().localScale().x, 0.7f, 1e-3f);
        EXPECT_GT(glm::length(last->transform().position() - destination), 50.f);

        // By now the coin has arrived but not vanished: a fast one disappears 0.45 after setting
        // off and the slow one 0.7 after, so in the fast rows only about 0.04 is left.
        RunTo(c.lastFlies + 0.41f);
        EXPECT_NEAR(glm::length(last->transform().position() - destination), 0.f, 0.05f)
            << "at the target";
        EXPECT_GT(last->transform().localScale().x, 0.f) << "still shrinking";

        // The last coin is the last to finish, so every flying coin can be checked at this one
        // moment.
        RunTo(c.lastGone + 0.02f);
        for (int i = 0; i < flying; ++i) {
            const ec::GameObject* coin = coins[static_cast<size_t>(i)];
            EXPECT_TRUE(coin->activeSelf()) << "coin " << i << " stays on at scale 0";
            EXPECT_EQ(coin->transform().localScale(), glm::vec3(0.f)) << "coin " << i;
            EXPECT_NEAR(glm::length(coin->transform().position() - destination), 0.f, 0.05f)
                << "coin " << i;
        }
    }
}

TEST_F(CoinBurstTest, NothingForNoCoinsAndTheNextBurstStartsFromTheMiddle) {
    Build(6);
    burst->Animate(*target, 0, 200.f, true);
    burst->Animate(*target, -3, 200.f, true);
    RunTo(0.3f);
    for (const ec::GameObject* coin : coins) EXPECT_FALSE(coin->activeSelf());

    // A slow burst cut short by a fast one: the slow coins would still be flying to the first
    // target after the fast ones have landed.
    const glm::vec3 first = target->position();
    burst->Animate(*target, 6, 200.f, false);
    RunTo(0.4f);  // the first coins are spreading
    const glm::vec3 second = first + glm::vec3(-200.f, -100.f, 0.f);
    target->SetPosition(second);
    // By the timings in the cases above, six fast coins finish about 0.65 after this, near 1.05,
    // while the slow burst begun at 0.3 would have run until about 1.4. Looking at 1.6 therefore
    // comes after both, and a slow burst left running would have had the last word on where the
    // coins lie.
    burst->Animate(*target, 6, 200.f, true);
    EXPECT_EQ(coins[0]->transform().localPosition(), glm::vec3(0.f)) << "back in the middle";
    RunTo(0.4f + 1.2f);
    for (const ec::GameObject* coin : coins)
        EXPECT_NEAR(glm::length(coin->transform().position() - second), 0.f, 0.05f)
            << "the earlier burst no longer pulls them to " << first.x << ", " << first.y;
}

// ----------------------------------------------------------------------------------------------
// The shipped HUD

class HudContentTest : public HudFixture {};

// Uses the real content folder, so the colours compared here are the shipped ones and not the
// constants at the top. It checks that the prefab's references are filled in, then that the strip
// and the shop button respond.
TEST_F(HudContentTest, ShippedHudHoldsTheStripTheMessageTheCoinsAndTheShopButton) {
    ec::ContentErrors errors;
    ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
    controls = Make("Controls")->AddComponent<Controls>();
    const auto* prefab = engine.assets().Find<ec::Prefab>("Hud");
    ASSERT_NE(prefab, nullptr);
    ec::GameObject* hud = ec::Instantiate(*prefab);
    ASSERT_NE(UIMgr::Instance(), nullptr);
    Step();

    auto* strip = hud->GetComponentInChildren<ProgressionPanel>(true);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->entries.size(), 5u);
    for (const auto& e : strip->entries) {
        ASSERT_NE(e.get(), nullptr);
        EXPECT_NE(e->square.get(), nullptr);
        EXPECT_NE(e->skull.get(), nullptr);
        EXPECT_NE(e->key.get(), nullptr);
        EXPECT_NE(e->levelText.get(), nullptr);
    }
    // A total of 7 shows the block of labels 6 to 10, so entry 2 is current and reads 8, entry 3
    // is the key level 9 and entry 4 the skull level 10.
    Storage::LevelTotal().Set(7);
    GMgr::OnLevelLoaded.Raise();
    EXPECT_EQ(strip->entries[2]->levelText->text, "8");
    EXPECT_EQ(strip->entries[2]->square->color, Const::Colors().progressionPanelCurrent);
    EXPECT_TRUE(strip->entries[3]->key->activeSelf());
    EXPECT_TRUE(strip->entries[4]->skull->activeSelf());

    ScreenTextAnimation* message = ScreenTextAnimation::Instance();
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->messageText.get(), nullptr);
    EXPECT_FALSE(message->gameObject().activeSelf());

    auto* coinBurst = hud->GetComponentInChildren<UICoinsAnimation>(true);
    ASSERT_NE(coinBurst, nullptr);
    EXPECT_GE(coinBurst->coins.size(), 50u) << "enough for the dialogs' bursts of 50";
    for (const auto& coin : coinBurst->coins) {
        ASSERT_NE(coin.get(), nullptr);
        EXPECT_FALSE(coin->activeSelf());
    }

    // The shop button, top left: 150 x 150 canvas units from (36, 165) below the top corner,
    // half size on this 540 x 960 window.
    hud->transform().Find("Transition")->gameObject().SetActive(false);  // the fade is over
    // The button's centre is 36 + 75 = 111 units from the left and 165 + 75 = 240 from the top.
    // Halved, that is 55.5 and 120 px, and since screen y runs upward the tap lands at (55.5,
    // 840).
    Tap({(36.f + 75.f) / 2.f, 960.f - (165.f + 75.f) / 2.f});
    // The start button has to be showing for the next check to mean anything: if it were hidden,
    // the tap could not have started the run anyway.
    ASSERT_TRUE(UIMgr::Instance()->dragToMoveButton->activeSelf());
    EXPECT_TRUE(UIMgr::Instance()->beforeRunUI->activeSelf())
        << "the start button under it did not take the tap";
}

}  // namespace
