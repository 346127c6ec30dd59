// The launch meter: the arrow's sweep and percentage, the power and rating fixed by the press,
// the rating words' shared counter, the fuel bar, and the dragon taking the power at launch.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GMgr.h"
#include "game/finish/Dragon.h"
#include "game/finish/FinishLauncher.h"
#include "support/LogCapture.h"

namespace {

// Presses the launch button of a hand-built meter at known arrow positions and checks what the
// press leaves behind. A test either wakes the launcher with its sweep cut off and places the
// arrow itself, or activates it directly and lets the sweep run. Raising the level-load event puts
// the meter back between presses, so one launcher can serve a whole table of cases. The index of
// the rating words is static and carries on through those resets. The step of 1/64 second is exact
// in binary, so 64 frames add up to exactly one second.
constexpr float kDt = 1.f / 64.f;

class FinishLauncherTest : public ::testing::Test {
protected:
    // The root stays inactive while the fields below are filled in, so the launcher wakes with its
    // references in place, and only when a test activates it. The bar starts 50 wide, a width no
    // test expects later: a 0 or 735 must have been set by the launcher.
    FinishLauncherTest() {
        ec::GameObject* root = Make("Launcher");
        root->SetActive(false);
        root->AddComponent<ec::RectTransform>();
        launcher = root->AddComponent<FinishLauncher>();
        ec::GameObject* arrowObject = Make("Arrow", root);
        arrow = arrowObject->AddComponent<ec::RectTransform>();
        arrow->anchoredPosition = {340.f, 0.f};  // laid out at the right end
        percentage = Make("Percentage", root)->AddComponent<ec::Text>();
        button = Make("LaunchButton", root);
        multiplierPanel = Make("MultiplierPanel", root);
        fuelPanel = Make("FuelPanel", root);
        fuel = Make("Fuel", fuelPanel)->AddComponent<ec::Image>();
        word = Make("Word", root)->AddComponent<ec::Text>();
        green = Make("Green", root)->AddComponent<ec::RectTransform>();
        green->SetSizeDelta({50.f, 40.f});
        launcher->arrowObject = arrowObject;
        launcher->percentageText = percentage;
        launcher->fuelFillImage = fuel;
        launcher->launchButton = button;
        launcher->fuelPanel = fuelPanel;
        launcher->multiplierPanel = multiplierPanel;
        launcher->perfectText = word;
        launcher->perfectGreen = green;
        launcher->perfectColors = {ec::Color{0.f, 1.f, 0.f, 1.f}, ec::Color{0.f, 0.f, 1.f, 1.f},
                                   ec::Color{1.f, 1.f, 0.f, 1.f}, ec::Color{1.f, 0.f, 0.f, 1.f}};
        // Static, so it outlives the fixture. Without this reset the words a test sees would
        // depend on how many presses earlier tests made.
        FinishLauncher::TEXT_INDEX = 0;
    }

    ec::GameObject* Make(const std::string& name, ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    // Wakes the launcher without starting the sweep, as if the meter were placed by hand.
    void Wake() {
        launcher->gameObject().SetActive(true);
        // Activation starts a tween on the arrow's transform. Left running, it would move the
        // arrow away from the place a test gives it as soon as frames are stepped.
        ec::Tweens::Kill(&arrow->transform());
    }
    // Moves the arrow as the sweep does, then lets the layout pass catch up with it.
    void PlaceArrow(float x) {
        arrow->transform().SetLocalPosition({x, 0.f, 0.f});
        arrow->ApplyLayout();
    }
    // Reads the transform's local position, the value PlaceArrow writes, so placed and swept
    // arrows are measured alike.
    float ArrowX() const { return arrow->transform().localPosition().x; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }

    // Members are destroyed in reverse order, so the engine goes first, while the store and the
    // log capture declared above it still exist.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ec::Engine engine;
    FinishLauncher* launcher = nullptr;
    ec::RectTransform* arrow = nullptr;
    ec::Text* percentage = nullptr;
    ec::GameObject* button = nullptr;
    ec::GameObject* multiplierPanel = nullptr;
    ec::GameObject* fuelPanel = nullptr;
    ec::Image* fuel = nullptr;
    ec::Text* word = nullptr;
    ec::RectTransform* green = nullptr;
};

// The expected power falls in a straight line from 1 at the centre to 0.6 at either end: 1 - 0.4 *
// |x| / 340. At 170 that is 0.8, at 339 it is 0.60118. The percentage is cut, not rounded: 339
// leaves 0.29, shown as 0%.
TEST_F(FinishLauncherTest, PowerAndPercentageByTheArrowsDistanceFromTheCentre) {
    const struct {
        float x;
        float power;
        int percent;
        const char* absText;
    } cases[] = {{0.f, 1.f, 100, "0"},        {170.f, 0.8f, 50, "170"}, {-170.f, 0.8f, 50, "170"},
                 {339.f, 0.60118f, 0, "339"}, {340.f, 0.6f, 0, "340"},  {-340.f, 0.6f, 0, "340"}};
    Wake();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Brings the button back, so that finding it hidden below is the work of this press and
        // not of the previous case.
        GMgr::OnLevelLoaded.Raise();
        PlaceArrow(c.x);
        launcher->UpdatePercentage();
        EXPECT_EQ(launcher->wonPercentage, c.percent);
        EXPECT_EQ(percentage->text, std::to_string(c.percent) + "%");
        launcher->LaunchButtonClicked();
        EXPECT_NEAR(launcher->launchPowerMultiplier(), c.power, 1e-5f);
        EXPECT_FALSE(button->activeSelf());
        EXPECT_TRUE(log.Has(std::string("Arrow XPos Abs: ") + c.absText));
    }
    EXPECT_TRUE(log.Has("LaunchPowerMultiplier: 0.8"));
    EXPECT_TRUE(log.Has("LaunchPowerMultiplier: 0.6"));
}

// The bounds lie at distances 100, 190 and 280 from the centre, on both sides, and a bound itself
// belongs to the worse rating: 99.9 is Perfect, 100 is Good.
TEST_F(FinishLauncherTest, RatingByWhereTheArrowStopped) {
    using R = FinishLauncher::Rating;
    const struct {
        float x;
        R rating;
    } cases[] = {{0.f, R::Perfect},  {-99.9f, R::Perfect}, {100.f, R::Good}, {189.9f, R::Good},
                 {190.f, R::Normal}, {-279.9f, R::Normal}, {280.f, R::Bad},  {340.f, R::Bad}};
    Wake();
    // Ordered like the Rating values, since the rating is used as the index here, in the peaks and
    // in the launcher's colours.
    const std::array<std::string, 4>* lists[] = {&launcher->PERFECT_TEXTS, &launcher->GOOD_TEXTS,
                                                 &launcher->NORMAL_TEXTS, &launcher->BAD_TEXTS};
    const float peaks[] = {2.f, 1.3f, 1.3f, 1.3f};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        GMgr::OnLevelLoaded.Raise();
        PlaceArrow(c.x);
        launcher->LaunchButtonClicked();
        const auto r = static_cast<size_t>(c.rating);
        // One counter runs through all ratings. The third press, the first Good one, therefore
        // shows word 2 of its list, and the fifth, the first Normal one, wraps round to word 0.
        EXPECT_EQ(word->text, (*lists[r])[static_cast<size_t>(index++ % 4)]);
        EXPECT_EQ(word->GetColor(), launcher->perfectColors[r]);
        // The word pops up to its peak and shrinks away; the bar widens on a perfect launch.
        float peak = 0.f;
        // Samples 45 frames, about 0.7 seconds, and keeps the largest scale. The peak may fall
        // between two frames, hence the tolerance of 0.03.
        for (int i = 0; i < static_cast<int>(0.7f / kDt) + 1; ++i) {
            Step();
            peak = std::max(peak, word->transform().localScale().x);
        }
        EXPECT_NEAR(peak, peaks[r], 0.03f);
        Step(static_cast<int>(0.4f / kDt));
        EXPECT_NEAR(word->transform().localScale().x, 0.f, 1e-4f);
        // The level load at the top of the round sets the width to 0, so a rating other than
        // Perfect must leave it there. The height keeps its 40 throughout.
        EXPECT_FLOAT_EQ(green->GetSizeDelta().x, c.rating == R::Perfect ? 735.f : 0.f);
        EXPECT_FLOAT_EQ(green->GetSizeDelta().y, 40.f);
    }
}

TEST_F(FinishLauncherTest, WordsRunOnAcrossRatingsAndLevels) {
    // Five launches, the last one off the centre and in a new level: words 0, 1, 2, 3, 0.
    Wake();
    // At 200 the rating is Normal, and the fifth press has index 4 % 4 = 0, so the last word is
    // the first of the Normal list. A counter reset by the level load would repeat the first word
    // on every round.
    const float xs[] = {0.f, 0.f, 0.f, 0.f, 200.f};
    std::vector<std::string> shown;
    for (float x : xs) {
        GMgr::OnLevelLoaded.Raise();
        PlaceArrow(x);
        launcher->LaunchButtonClicked();
        shown.push_back(word->text);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"PERFECT!", "FANTASTIC!", "WOW!", "EXTREME!", "GOOD!"}));
}

TEST_F(FinishLauncherTest, ArrowSweepsBackAndForthAndThePercentageFollowsIt) {
    // Activated directly and not through Wake, because this test needs the sweep alive.
    launcher->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(ArrowX(), 340.f);
    float minX = 340.f;
    // These 96 frames are one full pass from 340 to -340. The text must match the arrow's position
    // after every frame, so it may not lag a frame behind the sweep.
    for (int i = 0; i < static_cast<int>(1.5f / kDt); ++i) {
        Step();
        minX = std::min(minX, ArrowX());
        const int expected = static_cast<int>(100.f - 100.f * std::fabs(ArrowX()) / 340.f);
        ASSERT_EQ(percentage->text, std::to_string(expected) + "%") << i;
    }
    EXPECT_NEAR(minX, -340.f, 1e-3f);
    // The way back also takes 1.5 seconds, checked in two halves of 48 frames.
    Step(static_cast<int>(0.75f / kDt));
    EXPECT_NEAR(ArrowX(), 0.f, 1.f);  // halfway back, at the centre
    Step(static_cast<int>(0.75f / kDt));
    EXPECT_NEAR(ArrowX(), 340.f, 1e-2f);

    // The press stops it where it is.
    Step(10);
    launcher->LaunchButtonClicked();
    const float stopped = ArrowX();
    Step(20);
    EXPECT_FLOAT_EQ(ArrowX(), stopped);
}

TEST_F(FinishLauncherTest, FuelBurnsOverTheFlightAndTheLevelLoadResetsTheMeter) {
    Wake();
    PlaceArrow(0.f);
    launcher->LaunchButtonClicked();
    // Switches from the multiplier panel to the fuel panel at once and starts from a full bar.
    // Over 2 seconds, 64 frames burn half of it; the 70 after that pass the end at frame 128,
    // where the bar must stay at 0.
    launcher->AnimateFuelBurn(2.f);
    EXPECT_FALSE(multiplierPanel->activeSelf());
    EXPECT_TRUE(fuelPanel->activeSelf());
    EXPECT_FLOAT_EQ(fuel->GetFillAmount(), 1.f);
    Step(64);
    EXPECT_NEAR(fuel->GetFillAmount(), 0.5f, 0.01f);
    Step(70);
    EXPECT_FLOAT_EQ(fuel->GetFillAmount(), 0.f);

    Step(static_cast<int>(0.2f / kDt));  // the perfect word is still popping
    GMgr::OnLevelLoaded.Raise();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(multiplierPanel->activeSelf());
    EXPECT_FALSE(fuelPanel->activeSelf());
    EXPECT_FLOAT_EQ(ArrowX(), 340.f);
    EXPECT_EQ(word->transform().localScale(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(green->GetSizeDelta().x, 0.f);
    Step(30);  // nothing left running on the word or the bar
    EXPECT_EQ(word->transform().localScale(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(green->GetSizeDelta().x, 0.f);
}

TEST_F(FinishLauncherTest, LaunchIsAnnouncedAfterThePowerIsFixedAndTheDragonTakesIt) {
    GMgr* gm = Make("GMgr")->AddComponent<GMgr>();
    gm->SetEnabled(false);
    // Links the launcher to the manager before the press, as the dragon is expected to have its
    // power when the press returns.
    gm->finishLauncher = launcher;
    Dragon* dragon = Make("Dragon")->AddComponent<Dragon>();
    Wake();
    PlaceArrow(170.f);
    std::vector<float> atRaise;
    // Records the power at the moment of the event. A launcher that raised it before fixing the
    // power would hand listeners a stale value, which a check after the press could not reveal.
    const auto id =
        GMgr::OnDragonLaunch.Add([&] { atRaise.push_back(launcher->launchPowerMultiplier()); });
    launcher->LaunchButtonClicked();
    // The event is static and the listener captures locals by reference, so it must be removed
    // before the test ends.
    GMgr::OnDragonLaunch.Remove(id);
    ASSERT_EQ(atRaise.size(), 1u);
    EXPECT_NEAR(atRaise[0], 0.8f, 1e-5f);
    EXPECT_TRUE(dragon->Launched());
    EXPECT_NEAR(dragon->launchPowerMultiplier(), 0.8f, 1e-5f);
}

}  // namespace
