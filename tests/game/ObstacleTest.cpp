// Obstacles: what a hit takes off the train, the money it costs and the summed loss pop-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "TrackFixture.h"
#include "game/runner/Obstacle.h"

namespace {

using Corvex::Constants::Const;

// Hits go straight to the trigger callback, so a test picks the struck egg and the moment without
// moving the train or the wall.
class ObstacleTest : public tracktest::TrackFixture {
protected:
    ObstacleTest() {
        ec::GameObject* wall = Make("Wall");
        wall->transform().SetPosition(kAt);
        obstacle = wall->AddComponent<Obstacle>();
    }
    // A train of n whose egg i has earned 10 * (i + 1).
    std::vector<Egg*> PaidTrain(int n) {
        std::vector<Egg*> eggs = TrainOf(n);
        for (size_t i = 0; i < eggs.size(); ++i)
            eggs[i]->moneyEarnedForEgg = 10 * static_cast<int>(i + 1);
        // The run's tally starts at the train's total, so after a hit it must equal what the
        // remaining eggs earned. Six eggs start it at 210; losing the last three leaves 60.
        gm->SetCollectedCurrencyDuringRun(TrainMoney());
        return eggs;
    }
    void Hit(Egg& egg) { obstacle->OnTriggerEnter(ColliderOf(egg)); }

    static constexpr glm::vec3 kAt{-100.f, 0.f, 30.f};
    Obstacle* obstacle = nullptr;
};

TEST_F(ObstacleTest, ATrainOfOnePassesUntouched) {
    mainEgg->moneyEarnedForEgg = 5;
    gm->SetCollectedCurrencyDuringRun(5);
    Hit(*mainEgg);
    EXPECT_EQ(train->EggCount(), 1);
    EXPECT_TRUE(mainEgg->attachedToPlayer);
    EXPECT_EQ(Tally(), 5);
    EXPECT_TRUE(PopupsShownAt(kAt).empty());
    EXPECT_EQ(log.CountContaining("spawn on Obstacle script"), 0);
}

TEST_F(ObstacleTest, AHitAtIndexThreeOfSixShowsThatEggsMoneyAndTakesEggsThreeToFive) {
    const std::vector<Egg*> eggs = PaidTrain(6);
    Hit(*eggs[3]);
    ASSERT_EQ(train->EggCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(train->eggs[static_cast<size_t>(i)].get(), eggs[static_cast<size_t>(i)]);
    EXPECT_EQ(Tally(), 10 + 20 + 30) << "eggs 3, 4 and 5 took 40 + 50 + 60 with them";
    // The struck egg is moved far off the track and can still be read through its old pointer
    // right after the hit.
    const glm::vec3 gone = eggs[3]->transform().position();
    EXPECT_EQ(gone, glm::vec3(-50.f, -50.f, -50.f));
    const auto shown = PopupsShownAt(kAt);
    ASSERT_EQ(shown.size(), 1u);
    // The pop-up shows the struck egg's 40 alone, while the tally drops by all 150 that left the
    // train.
    EXPECT_EQ(shown[0]->value, -40);
    EXPECT_EQ(PopupText(*shown[0]), "$-40");
    EXPECT_EQ(shown[0]->textColor, Const::Colors().EnemyHealthbar);
    EXPECT_EQ(log.CountContaining("spawn on Obstacle script"), 1);
}

TEST_F(ObstacleTest, TwoHitsWithinTheWindowShareOnePopup) {
    const std::vector<Egg*> eggs = PaidTrain(6);
    Hit(*eggs[4]);
    Step(32);
    Hit(*eggs[2]);
    const auto shown = PopupsShownAt(kAt);
    ASSERT_EQ(shown.size(), 1u);
    // The first hit takes eggs 4 and 5, the second eggs 2 and 3, but just the struck ones count
    // here: 50 + 30. The second hit changes the existing pop-up, so the spawn is logged once.
    EXPECT_EQ(shown[0]->value, -(50 + 30));
    EXPECT_EQ(log.CountContaining("spawn on Obstacle script"), 1);
    EXPECT_EQ(Tally(), 10 + 20);
}

TEST_F(ObstacleTest, TheMainEggSurvivesAHitAndTheSecondEggTakesIt) {
    flowtest::ScopedTrace trace;
    const std::vector<Egg*> eggs = PaidTrain(4);
    // A hit on index 0 is treated as one on index 1. The record therefore names 20 as the amount
    // and keeps the 30 + 40 of the eggs behind it apart as thrown, while the main egg's 10 stays
    // in the tally.
    Hit(*eggs[0]);
    ASSERT_EQ(train->EggCount(), 1);
    EXPECT_EQ(train->eggs[0].get(), eggs[0]);
    EXPECT_TRUE(eggs[0]->isMainEgg);
    EXPECT_EQ(Tally(), 10);
    const auto shown = PopupsShownAt(kAt);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->value, -20);
    const auto records = trace.Records("obstacle");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["index"], 1);
    EXPECT_EQ(records[0]["amount"], 20);
    EXPECT_EQ(records[0]["eggsLost"], 3);
    EXPECT_EQ(records[0]["thrownAmount"], 30 + 40);
}

}  // namespace
