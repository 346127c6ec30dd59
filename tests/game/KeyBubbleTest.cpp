// Keys: the shipped HUD's key panel (three icons, the burst, the pop of the newest key) and its
// key bubble (shown on key levels, wobbling, flying to the panel and paying one key a tap).

#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/Time.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "game/ui/ChestButton.h"
#include "game/ui/ChestsDialog.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/KeyBubble.h"
#include "game/ui/KeyPanel.h"

namespace {

// Drives the shipped key panel and key bubble frame by frame, with the save and the level-loaded
// event as inputs. MakeHud has to run first in each test, because the panel and bubble pointers
// are null until then. A change of the saved key count reaches the panel's icons directly. A level
// load decides whether the bubble shows, and a tap sends it flying to the panel, where the key is
// added to the save and the panel bursts.
class KeyBubbleTest : public uitest::InMemorySave, public uitest::UiFixture {
protected:
    void SetUp() override {
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
        controls = Make("Controls")->AddComponent<Controls>();
    }
    void MakeHud() {
        ec::GameObject* hud = ec::Instantiate(*engine.assets().Find<ec::Prefab>("Hud"));
        hud->transform().Find("Transition")->gameObject().SetActive(false);  // the fade is over
        panel = UIMgr::Instance()->duringBattleKeyPanel.get();
        bubble = hud->GetComponentInChildren<KeyBubble>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(bubble, nullptr);
        ASSERT_EQ(panel->keys.size(), 3u);
        ASSERT_NE(panel->ps.get(), nullptr);
        Step();
    }
    // Loads a level in the HUD's eyes: the start screen of level `levelTotal` + 1.
    void LevelLoaded(int levelTotal) {
        // The total is stored before the event is raised, so that a listener reading it during the
        // event sees the new level.
        Storage::LevelTotal().Set(levelTotal);
        GMgr::OnLevelLoaded.Raise();
        Step();
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const auto& icon : panel->keys) shown.push_back(icon->gameObject().activeSelf());
        return shown;
    }
    // Drops z. The result is passed straight to Tap, so the HUD's world x and y have to match
    // screen pixels.
    glm::vec2 BubbleOnScreen() const { return glm::vec2(bubble->transform().position()); }

    KeyPanel* panel = nullptr;
    KeyBubble* bubble = nullptr;
};

TEST_F(KeyBubbleTest, PanelShowsOneIconPerKeyUpToThreeAndNoneForANegativeCount) {
    // Saved before the HUD exists, so the first check covers what the panel reads at start, not
    // its reaction to a change.
    Storage::SetKeys(2);
    MakeHud();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false})) << "the saved keys from the start";
    EXPECT_EQ(panel->Count(), 2);

    const struct {
        int keys;
        std::vector<bool> shown;
    } cases[] = {
        {1, {true, false, false}},  {3, {true, true, true}},     {7, {true, true, true}},
        {0, {false, false, false}}, {-2, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Storage::SetKeys(c.keys);
        // No frame runs between SetKeys and this check, so the panel has to refresh within the
        // call. Count keeps the raw number while the icons are capped: 7 keys light three icons,
        // -2 lights none.
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(panel->Count(), c.keys);
    }
}

TEST_F(KeyBubbleTest, ArrivingKeyBurstsAndPopsItsIconUntilThePanelRunsOut) {
    // The newest key's icon index equals the count before it arrived: from 2 to 3 keys pops icon
    // 2, while a fourth key has no icon and only the burst is seen.
    const struct {
        int before;
        int popped;  // -1: no icon for this key
    } cases[] = {{0, 0}, {2, 2}, {3, -1}, {4, -1}, {9, -1}};
    MakeHud();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // Removes what is left of the last case's burst, so the count below is that of a single
        // burst.
        panel->ps->Clear();
        Storage::SetKeys(c.before + 1);
        panel->Animate();
        EXPECT_EQ(panel->ps->particleCount(), KeyPanel::kBurstParticles);
        // Before any frame has run, the popped icon is already at scale 0 and the others are at
        // full size.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panel->keys[i]->transform().localScale().x, i == c.popped ? 0.f : 1.f) << i;
        if (c.popped < 0) continue;
        ec::Transform& icon = panel->keys[c.popped]->transform();
        float peak = 0.f;
        // Runs 0.1 s past the pop time, so the final scale is read after the animation has ended
        // and the next case starts with the icons at rest.
        for (float t = 0.f; t < KeyPanel::kPopTime + 0.1f; t += kDt) {
            Step();
            peak = std::max(peak, icon.localScale().x);
        }
        EXPECT_GT(peak, 1.05f) << "an elastic pop overshoots";
        EXPECT_FLOAT_EQ(icon.localScale().x, 1.f);
    }
}

TEST_F(KeyBubbleTest, BubbleComesBackOnKeyLevelsOnly) {
    MakeHud();
    // The bubble shows when the level being started, levelTotal + 1, is a multiple of three:
    // totals 2, 5 and 8 are levels 3, 6 and 9. Total 3 follows a shown case, so hiding again is
    // covered too.
    const struct {
        int levelTotal;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {5, true}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelTotal);
        LevelLoaded(c.levelTotal);
        EXPECT_EQ(bubble->gameObject().activeSelf(), c.shown);
    }
}

TEST_F(KeyBubbleTest, TappedBubbleFliesToThePanelAndPaysOneKeyHoweverOftenItIsTapped) {
    MakeHud();
    LevelLoaded(2);
    const glm::vec2 home = BubbleOnScreen();
    const glm::vec2 target = glm::vec2(panel->transform().position());
    int raised = 0;
    const auto id = Storage::OnCurrencySecondChanged.Add([&raised] { ++raised; });

    Tap(home);
    EXPECT_FALSE(bubble->corvexButton->ButtonEnabled);
    Tap(BubbleOnScreen());  // a second tap while it flies
    // Stops shortly before the payment is due: nothing is paid yet, but the bubble has covered
    // more than four fifths of the way.
    Seconds(KeyBubble::kKeyAt - 0.1f);
    EXPECT_EQ(Storage::Keys(), 0);
    EXPECT_LT(glm::distance(BubbleOnScreen(), target), glm::distance(home, target) * 0.2f);
    Seconds(0.15f);
    EXPECT_EQ(Storage::Keys(), 1);
    EXPECT_FALSE(bubble->gameObject().activeSelf());
    EXPECT_TRUE(panel->keys[0]->gameObject().activeSelf());
    EXPECT_EQ(panel->ps->particleCount(), KeyPanel::kBurstParticles);
    // Waits well beyond the flight, so a late second payment from the extra tap would show up in
    // the count and in the event counter.
    Seconds(2.f);
    EXPECT_EQ(Storage::Keys(), 1);
    EXPECT_EQ(raised, 1);
    // The handler holds a reference to a local variable, so it must be gone before the test
    // returns.
    Storage::OnCurrencySecondChanged.Remove(id);

    // The next key level brings it back where it was, whole and tappable.
    LevelLoaded(5);
    EXPECT_TRUE(bubble->gameObject().activeSelf());
    // The flight moved the bubble, so its position and scale must both be restored. The tap that
    // follows also proves that the button was enabled again.
    EXPECT_NEAR(glm::distance(BubbleOnScreen(), home), 0.f, 0.01f);
    EXPECT_EQ(bubble->transform().localScale(), glm::vec3(1.f));
    Tap(BubbleOnScreen());
    Seconds(1.f);
    EXPECT_EQ(Storage::Keys(), 2);
    EXPECT_TRUE(panel->keys[1]->gameObject().activeSelf());
}

TEST_F(KeyBubbleTest, WobbleBreathesTheSameWayEveryLoopAndTurnsBackUpright) {
    MakeHud();
    LevelLoaded(2);
    // The wobble scales this child, not the bubble's own transform, which the flight test expects
    // at scale 1.
    ec::Transform& key = bubble->key->transform();
    // Length and size are only required to lie within a range, so the loop below uses the values
    // this bubble really has.
    const float loop = bubble->wobble().Duration();
    ASSERT_GT(loop, 1.8f);
    ASSERT_LE(loop, 2.2f + 1e-4f);
    EXPECT_GE(bubble->wobbleScale(), 1.03f);
    EXPECT_LE(bubble->wobbleScale(), 1.1f);
    // One peak per loop. Equal peaks show that the scale does not build up from one loop to the
    // next.
    float peaks[2] = {0.f, 0.f};
    for (float& peak : peaks) {
        for (float t = 0.f; t < loop; t += kDt) {
            Step();
            peak = std::max(peak, key.localScale().x);
        }
    }
    // Frames may fall on either side of the true peak, hence the tolerance.
    EXPECT_NEAR(peaks[0], bubble->wobbleScale(), 0.002f);
    EXPECT_NEAR(peaks[1], peaks[0], 0.002f);
    EXPECT_TRUE(bubble->wobble().IsPlaying());
    LevelLoaded(3);
    EXPECT_FALSE(bubble->wobble().IsPlaying()) << "out of sight, it rests";
}

TEST_F(KeyBubbleTest, DeveloperKeyCShowsTheThreeClosedChestsAndTheirCloseButtonHidesThem) {
    MakeHud();
    ec::Instantiate(*engine.assets().Find<ec::Prefab>("DialogCanvas"));
    Step();
    Key(ec::KeyCode::C);
    // A Ref reads as null once its object is destroyed, which is how the last checks see that the
    // dialog has gone.
    ec::Ref<ChestsDialog> chests(
        dynamic_cast<ChestsDialog*>(DialogMgr::Instance()->currentDialog.get()));
    ASSERT_NE(chests.get(), nullptr);
    EXPECT_EQ(chests->GetComponentsInChildren<ChestButton>().size(), 3u);
    // Gives the dialog time to finish its entrance, so the close button is at its final place when
    // tapped.
    Seconds(0.3f);
    Tap(glm::vec2(chests->transform().Find("Panel/CloseButton")->position()));
    Seconds(0.3f);
    EXPECT_EQ(chests.get(), nullptr);
    EXPECT_EQ(Storage::Keys(), 0) << "looking at the chests costs nothing";
}

}  // namespace
