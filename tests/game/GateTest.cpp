// Upgrade gates: sales, the healthy gate's break chance, amber, pairing, skins, the summed
// earnings pop-up and the run tally; and the tally over random runs of pick-ups, gates and hits.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "TrackFixture.h"
#include "engine/core/Time.h"
#include "game/runner/IncrementalButton.h"
#include "game/runner/Obstacle.h"
#include "game/runner/Upgrade.h"

namespace {

using Corvex::Constants::Const;

// Drives upgrade gates by calling their trigger handler with an egg's collider, then compares the
// train, the eggs' money, the run tally, the pop-ups and the trace. A test builds its gates with
// MakeGate, steps once, gathers eggs and sends them in through Enter. The run tally already holds
// the money of the carried eggs, so a sale adds just the gate's worth, while a break takes away
// the egg's money and a penalty. The last test rebuilds that sum from the trace after each step of
// random runs.
class GateTest : public tracktest::TrackFixture {
protected:
    // A gate far off the track, with its display and slider end.
    Upgrade* MakeGate(UpgradeType type, int worth, const glm::vec3& at = {-100.f, 0.f, 20.f}) {
        ec::GameObject* root = Make("Gate");
        root->transform().SetPosition(at);
        ec::GameObject* display = Make("Display", root);
        display->AddComponent<ec::MeshRenderer>();
        ec::GameObject* end = Make("SliderEnd", root);
        // The offset is local, so each gate has its own end point: for a gate at (-100, 0, 60)
        // sold eggs slide to (-96, 0, 61).
        end->transform().SetLocalPosition({4.f, 0.f, 1.f});
        Upgrade* gate = root->AddComponent<Upgrade>();
        gate->upgradeType = type;
        gate->upgradeWorth = worth;
        gate->additionObject = display;
        // The fields are filled in after AddComponent, so a test must set up its gate completely
        // and then step before the first egg enters.
        gate->SliderEndTransform = &end->transform();
        return gate;
    }
    // Calls the handler directly, so no egg has to travel to the gate and the test alone decides
    // the order of entry.
    void Enter(Upgrade& gate, Egg& egg) { gate.OnTriggerEnter(ColliderOf(egg)); }
    bool DisplayShown(const Upgrade& gate) const { return gate.additionObject->activeSelf(); }
};

TEST_F(GateTest, SellGateSellsAllButTheLastEggAndPaysTheirMoneyPlusItsWorth) {
    constexpr int kWorth = 25;
    {
        // With a train of one the gate must do nothing at all: no payment, no pop-up, and a
        // display that stays up for a later egg.
        Upgrade* gate = MakeGate(UpgradeType::Sell, kWorth);
        Step();
        Enter(*gate, *mainEgg);
        EXPECT_EQ(train->EggCount(), 1) << "the last egg cannot be sold";
        EXPECT_EQ(Tally(), 0);
        EXPECT_TRUE(PopupsShownAt(gate->transform().position()).empty()) << "no pop-up";
        EXPECT_TRUE(DisplayShown(*gate)) << "the display stays";
    }
    // A second gate at another z, because pop-ups are looked up by position and must not be mixed
    // with those of the first.
    Upgrade* gate = MakeGate(UpgradeType::Sell, kWorth, {-100.f, 0.f, 60.f});
    Step();
    const std::vector<Egg*> eggs = TrainOf(5);
    eggs[2]->moneyEarnedForEgg += 7;  // a gate paid this one earlier
    // Egg money and tally are raised by the same 7, which keeps the tally equal to the money of
    // the carried eggs. Without this the sum checked after the sale would be off by 7.
    gm->SetCollectedCurrencyDuringRun(Tally() + 7);
    const int64_t before = Tally();
    int64_t soldMoney = 0;
    // Added up before the eggs enter. The four eggs sold are 0 to 3; by the time egg 4 enters it
    // is the only one left, so it stays and becomes the main egg.
    for (int i = 0; i < 4; ++i) soldMoney += eggs[static_cast<size_t>(i)]->moneyEarnedForEgg;
    for (Egg* egg : eggs) Enter(*gate, *egg);

    ASSERT_EQ(train->EggCount(), 1);
    EXPECT_EQ(train->eggs[0].get(), eggs[4]) << "the egg that entered last stays";
    EXPECT_TRUE(eggs[4]->isMainEgg);
    // The tally grows by 4 * 25 = 100 and no more, since it counted the eggs' own money when they
    // were picked up. The pop-up checked below shows the whole price, that money included.
    EXPECT_EQ(Tally(), before + 4 * kWorth);
    EXPECT_EQ(Tally(), TrainMoney() + soldMoney + 4 * kWorth);
    const auto shown = PopupsShownAt(gate->transform().position());
    ASSERT_EQ(shown.size(), 1u) << "one pop-up sums the sale";
    EXPECT_EQ(shown[0]->value, soldMoney + 4 * kWorth);
    EXPECT_EQ(PopupText(*shown[0]), "$" + std::to_string(soldMoney + 4 * kWorth));
    EXPECT_EQ(shown[0]->textColor, Const::Colors().AllyHealthbar);
    EXPECT_FALSE(DisplayShown(*gate));
    for (int i = 0; i < 4; ++i) {
        const Egg& sold = *eggs[static_cast<size_t>(i)];
        // A sold egg leaves the train at once but keeps its tag. Its collider stays off while it
        // slides and is back on when it has arrived.
        EXPECT_FALSE(sold.attachedToPlayer);
        EXPECT_TRUE(sold.CompareTag("Egg"));
        EXPECT_FALSE(sold.GetComponent<ec::BoxCollider>()->enabled()) << "off on the way out";
    }
    Step(40);  // 0.6 s: the sold eggs have reached the slider end
    for (int i = 0; i < 4; ++i) {
        const Egg& sold = *eggs[static_cast<size_t>(i)];
        EXPECT_TRUE(sold.GetComponent<ec::BoxCollider>()->enabled()) << i;
        const glm::vec3 p = sold.transform().position();
        EXPECT_NEAR(p.x, gate->SliderEndTransform->position().x, 1e-3f) << i;
        EXPECT_NEAR(p.z, gate->SliderEndTransform->position().z, 1e-3f) << i;
    }
}

TEST_F(GateTest, BreakChanceGrowsWithTheTrainAndIsCertainFrom42Eggs) {
    struct Row {
        int eggs;
        int breaksIn101;  // rolls 0..100 below the chance
    };
    for (const Row& r :
         {Row{1, 0}, Row{2, 3}, Row{5, 10}, Row{41, 100}, Row{42, 101}, Row{60, 101}}) {
        const float chance = Upgrade::CalculateThrowAwayChance(r.eggs);
        int breaks = 0;
        // Counts the whole-number rolls that would break an egg instead of comparing the chance
        // itself. Two eggs give 3, so the chance is above 2 and at most 3; at 42 eggs it is above
        // 100 and even a roll of 100 breaks.
        for (int roll = 0; roll <= 100; ++roll) breaks += chance > static_cast<float>(roll) ? 1 : 0;
        EXPECT_EQ(breaks, r.breaksIn101) << r.eggs << " eggs";
    }

    // Not a multiple of four, so the penalty also shows the rounding: 42 / 4 is 10 in whole
    // numbers.
    constexpr int kWorth = 42;
    Upgrade* gate = MakeGate(UpgradeType::Healthy, kWorth);
    Step();
    const std::vector<Egg*> eggs = TrainOf(42);
    const int64_t before = Tally();
    Enter(*gate, *eggs[1]);  // first through, with 42 eggs carried
    EXPECT_FALSE(eggs[1]->attachedToPlayer) << "certainly broken";
    EXPECT_EQ(train->EggCount(), 41);
    EXPECT_EQ(eggs[1]->eggMeshRenderer->sharedMaterial, Const::Materials().brokenEggMaterial);
    EXPECT_FALSE(eggs[1]->isUpgradeAttached(UpgradeType::Healthy));
    EXPECT_EQ(Tally(), TrainMoney() - kWorth / 4);
    // Breaking costs twice: the egg's own money leaves with it, and the penalty of 10 comes off on
    // top.
    EXPECT_EQ(before - Tally(), eggs[1]->moneyEarnedForEgg + kWorth / 4);
    // The loss pop-up sits one unit below the gate's position, which is where it has to be looked
    // up.
    const auto lost = PopupsShownAt(gate->transform().position() - glm::vec3(0.f, 1.f, 0.f));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0]->value, -(kWorth / 4));
    EXPECT_EQ(lost[0]->textColor, Const::Colors().EnemyHealthbar);

    // A healthy egg: the aura, a level step and the gate's worth.
    Upgrade* small = MakeGate(UpgradeType::Healthy, kWorth, {-100.f, 0.f, 90.f});
    Step();
    while (train->EggCount() > 1) train->RemoveEggFromList(*train->eggs.back());
    Egg* egg = train->eggs[0].get();
    // Read after the train has been cut down to one egg, so the check below measures the gate
    // alone and not the removals.
    const int64_t tally = Tally();
    const float level = egg->eggLevel;
    Enter(*small, *egg);
    EXPECT_TRUE(egg->isUpgradeAttached(UpgradeType::Healthy)) << "one egg never breaks";
    EXPECT_NEAR(egg->eggLevel, level + 0.04f, 1e-6f);
    EXPECT_EQ(Tally(), tally + kWorth);
}

TEST_F(GateTest, AmberGateBreaksShellsPaysOnlyForThemAndSlowsTheRunnerAfterTheLast) {
    constexpr int kWorth = 8;
    Upgrade* gate = MakeGate(UpgradeType::Amber, kWorth);
    Step();
    Egg* plain = PickUp(false);
    Egg* first = PickUp(true);
    Egg* second = PickUp(true);
    Step();  // shells go on when the eggs first become active
    ASSERT_TRUE(first->WearsAmber());
    ASSERT_FALSE(plain->WearsAmber());
    const int64_t before = Tally();

    // The plain egg goes first: it must neither slow the runner nor earn the gate's 8, although it
    // enters the same gate.
    Enter(*gate, *plain);
    EXPECT_FALSE(runner->isPlayerSlowedDown()) << "no amber, no slow-down";
    EXPECT_EQ(plain->moneyEarnedForEgg, kEggWorth);
    Enter(*gate, *first);
    // Leaves 8 frames, 0.125 s, between the two amber eggs. A slow-down still timed from the first
    // would end that much too early, which the check on slowDownDisableTime would catch.
    Step(8);
    Enter(*gate, *second);
    const float lastAmber = ec::Time::time();
    EXPECT_TRUE(runner->isPlayerSlowedDown());
    EXPECT_NEAR(runner->slowDownDisableTime(), lastAmber + 0.5f, 1e-5f);
    EXPECT_EQ(Tally(), before + 2 * kWorth);
    EXPECT_EQ(first->moneyEarnedForEgg, kEggWorth + kWorth);
    // The main egg never entered the gate, so its level serves as the untouched value to compare
    // with.
    EXPECT_EQ(plain->eggLevel, mainEgg->eggLevel) << "no level step without amber";
    Step(33);  // just over 0.5 s
    EXPECT_FALSE(first->WearsAmber());
    EXPECT_FALSE(second->WearsAmber());
    EXPECT_FALSE(runner->isPlayerSlowedDown()) << "0.5 s after the last amber egg";
}

TEST_F(GateTest, AnEggInAmberAtAHornsGateGetsNothingButHidesTheDisplay) {
    Upgrade* gate = MakeGate(UpgradeType::Horns, 10);
    Step();
    Egg* egg = PickUp(true);
    // The shell must be on before the egg enters, or the gate would treat it as an ordinary egg.
    Step();
    const int64_t tally = Tally();
    const float level = egg->eggLevel;
    Enter(*gate, *egg);
    EXPECT_FALSE(egg->isUpgradeAttached(UpgradeType::Horns));
    EXPECT_EQ(Tally(), tally);
    EXPECT_EQ(egg->moneyEarnedForEgg, kEggWorth);
    EXPECT_EQ(egg->eggLevel, level);
    EXPECT_FALSE(DisplayShown(*gate));
    EXPECT_TRUE(PopupsShownAt(gate->transform().position()).empty());
}

TEST_F(GateTest, PairedGatesHandleAnEggOnlyAtTheGateItEnteredFirst) {
    Upgrade* wings = MakeGate(UpgradeType::Wings, 10, {-100.f, 0.f, 20.f});
    Upgrade* horns = MakeGate(UpgradeType::Horns, 30, {-104.f, 0.f, 20.f});
    // The link is needed in both directions, because each gate looks at its partner to see whether
    // the egg has just been there.
    wings->referencedGate = horns;
    horns->referencedGate = wings;
    Step();
    const std::vector<Egg*> eggs = TrainOf(3);
    const int64_t before = Tally();

    // Egg 0 enters wings first and egg 1 enters horns first. Each second entry must be ignored, so
    // the tally gains 10 for the one and 30 for the other, not 80.
    Enter(*wings, *eggs[0]);
    Enter(*horns, *eggs[0]);
    Enter(*horns, *eggs[1]);
    Enter(*wings, *eggs[1]);
    EXPECT_TRUE(eggs[0]->isUpgradeAttached(UpgradeType::Wings));
    EXPECT_FALSE(eggs[0]->isUpgradeAttached(UpgradeType::Horns));
    EXPECT_TRUE(eggs[1]->isUpgradeAttached(UpgradeType::Horns));
    EXPECT_FALSE(eggs[1]->isUpgradeAttached(UpgradeType::Wings));
    EXPECT_EQ(Tally(), before + 10 + 30);
    // A gate remembers the egg that entered last even when it gives it nothing: egg 1 was served
    // by horns, yet wings now holds its collider's ID.
    EXPECT_EQ(wings->ColliderID(), ColliderOf(*eggs[1]).GetInstanceID());

    // Only the partner's latest egg counts: after egg 2 went through the wings gate, egg 0
    // is a stranger to the horns gate.
    Enter(*wings, *eggs[2]);
    Enter(*horns, *eggs[0]);
    EXPECT_TRUE(eggs[0]->isUpgradeAttached(UpgradeType::Horns));
}

TEST_F(GateTest, EggGateOffersTheSkinItsDisplayShows) {
    Upgrade* gate = MakeGate(UpgradeType::Egg, 10);
    Step();
    const auto& skins = Const::Materials().eggSecondaryMaterials;
    ec::MeshRenderer* display = gate->additionObject->GetComponent<ec::MeshRenderer>();
    // Every egg-level purchase shows the display again and draws a new skin.
    for (int tries = 0; gate->eggSkinIndex != 4 && tries < 200; ++tries) {
        // Hidden by hand, so that a display found active afterwards must have been shown by the
        // purchase event.
        gate->additionObject->SetActive(false);
        IncrementalButton::OnEggLevelUpgradeBoughtEv.Raise();
        EXPECT_TRUE(DisplayShown(*gate));
        // An ASSERT, since the next line uses the index. The cast turns a negative index into a
        // huge number, so this one comparison covers both ends.
        ASSERT_LT(static_cast<size_t>(gate->eggSkinIndex), skins.size());
        EXPECT_EQ(display->sharedMaterial, skins[static_cast<size_t>(gate->eggSkinIndex)]);
    }
    // The loop stops either on skin 4 or after 200 draws; this tells the two apart before the eggs
    // are compared with that skin.
    ASSERT_EQ(gate->eggSkinIndex, 4);
    for (Egg* egg : TrainOf(3)) {
        Enter(*gate, *egg);
        EXPECT_EQ(egg->eggMeshRenderer->sharedMaterial, skins[4]);
    }
}

TEST_F(GateTest, EarningsPopupSumsEveryEggWhileItIsShown) {
    Upgrade* gate = MakeGate(UpgradeType::Wings, 5);
    Step();
    const std::vector<Egg*> eggs = TrainOf(4);
    for (Egg* egg : eggs) {
        Enter(*gate, *egg);
        Step(16);  // a quarter second between eggs
    }
    const auto shown = PopupsShownAt(gate->transform().position());
    ASSERT_EQ(shown.size(), 1u);
    // The same pop-up counts 5, 10, 15 and 20 as the eggs pass, because each arrives while it is
    // still showing.
    EXPECT_EQ(shown[0]->value, 4 * 5);
    EXPECT_EQ(PopupText(*shown[0]), "$20");
    // Once it has gone back to the pool, the next egg opens a fresh one rather than writing into
    // a parked or reused copy.
    Step(64 * 8);
    EXPECT_TRUE(PopupsShownAt(gate->transform().position()).empty());
    Enter(*gate, *eggs[0]);
    const auto again = PopupsShownAt(gate->transform().position());
    ASSERT_EQ(again.size(), 1u);
    // Egg 0 has been through this gate before and is paid for again. The new pop-up starts at 5; a
    // total carried over would read 25.
    EXPECT_EQ(again[0]->value, 5);
}

TEST_F(GateTest, TraceRecordsGateApplicationsSalesAndBreaks) {
    flowtest::ScopedTrace trace;
    Upgrade* wings = MakeGate(UpgradeType::Wings, 6, {-100.f, 0.f, 20.f});
    Upgrade* sell = MakeGate(UpgradeType::Sell, 9, {-100.f, 0.f, 40.f});
    Upgrade* healthy = MakeGate(UpgradeType::Healthy, 40, {-100.f, 0.f, 60.f});
    Step();
    const std::vector<Egg*> eggs = TrainOf(42);
    // The order keeps the expected indices simple: wings removes no egg, and the sale of egg 5
    // shifts just the eggs behind it, so egg 2 is still at index 2.
    Enter(*wings, *eggs[3]);
    Enter(*sell, *eggs[5]);
    Enter(*healthy, *eggs[2]);

    const auto gates = trace.Records("gate");
    // A sale and a break write records of their own kind, so three entries leave a single "gate"
    // record.
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]["type"], "Wings");
    EXPECT_EQ(gates[0]["index"], 3);
    EXPECT_EQ(gates[0]["amount"], 6);
    EXPECT_NEAR(gates[0]["level"].get<float>(), eggs[3]->eggLevel, 1e-6f);
    const auto sold = trace.Records("sold");
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0]["index"], 5);
    // The record holds the full price, egg money and worth together, while a "broken" record holds
    // just the penalty, 40 / 4 = 10, as a positive number.
    EXPECT_EQ(sold[0]["amount"], kEggWorth + 9);
    const auto broken = trace.Records("broken");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0]["index"], 2);
    EXPECT_EQ(broken[0]["amount"], 10);
}

// After any run of pick-ups, gates and obstacle hits the tally is the carried eggs' money plus
// what was sold, less the breaking penalties, and never negative.
TEST_F(GateTest, TallyFollowsTheEggsOverRandomRuns) {
    flowtest::ScopedTrace trace;
    const UpgradeType types[] = {UpgradeType::Wings, UpgradeType::Horns,   UpgradeType::Nest,
                                 UpgradeType::Sell,  UpgradeType::Healthy, UpgradeType::Amber,
                                 UpgradeType::Egg,   UpgradeType::Stand,   UpgradeType::Pool};
    std::vector<Upgrade*> gates;
    // Worths run 4, 7, 10 and so on up to 28, all different, so money credited from the wrong gate
    // changes the sum.
    for (size_t i = 0; i < std::size(types); ++i)
        gates.push_back(MakeGate(types[i], 4 + 3 * static_cast<int>(i),
                                 {-100.f, 0.f, 20.f * static_cast<float>(i + 1)}));
    ec::GameObject* wall = Make("Wall");
    wall->transform().SetPosition({-200.f, 0.f, 0.f});
    Obstacle* obstacle = wall->AddComponent<Obstacle>();
    Step();

    for (uint64_t seed = 1; seed <= 12; ++seed) {
        while (train->EggCount() > 1) train->RemoveEggFromList(*train->eggs.back());
        gm->SetCollectedCurrencyDuringRun(TrainMoney());
        // The trace keeps growing over all seeds, so each run remembers where its own records
        // start.
        const size_t soldBefore = trace.Records("sold").size();
        const size_t brokenBefore = trace.Records("broken").size();
        // Each run has its own seed, and the failure messages name seed and step, so a failing run
        // can be found again.
        std::mt19937_64 rng(seed);
        for (int step = 0; step < 80; ++step) {
            // Out of ten values, 0 to 3 pick up an egg, 4 to 8 send one through a gate and 9 hits
            // the obstacle.
            const int op = static_cast<int>(rng() % 10);
            // Reads the train anew at each call, as eggs come and go between steps. It needs at
            // least one egg, since the remainder by zero is undefined; the check at the end of
            // each step guarantees that.
            const auto pick = [&] { return train->eggs[rng() % train->eggs.size()].get(); };
            if (op < 4) {
                PickUp(rng() % 3 == 0);
            } else if (op < 9) {
                Enter(*gates[rng() % gates.size()], *pick());
            } else {
                obstacle->OnTriggerEnter(ColliderOf(*pick()));
            }
            // Selling an egg worth m takes m out of the train's money and adds m plus the gate's
            // worth through its record, so the net gain is the worth. An obstacle hit has no term
            // of its own: it shows in the train's money alone.
            int64_t expected = TrainMoney();
            const auto sold = trace.Records("sold");
            for (size_t i = soldBefore; i < sold.size(); ++i)
                expected += sold[i]["amount"].get<int64_t>();
            const auto broken = trace.Records("broken");
            for (size_t i = brokenBefore; i < broken.size(); ++i)
                expected -= broken[i]["amount"].get<int64_t>();
            ASSERT_GE(Tally(), 0) << "seed " << seed << " step " << step;
            if (expected < 0) break;  // the tally floors at zero from here on
            ASSERT_EQ(Tally(), expected) << "seed " << seed << " step " << step << " op " << op;
            ASSERT_GE(train->EggCount(), 1) << "the front egg always survives";
        }
    }
}

}  // namespace
