// The egg train: pick-ups and the run's tally, an obstacle hit part-way down the file, the hover
// wave after a burst of pick-ups, and the sideways follow that makes the file swing.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"

namespace {

class EggTrainTest : public flowtest::GameFlowFixture {
protected:
    void SetUp() override {
        auto files = flowtest::LevelContent(1);
        files.emplace_back("GamePoolTemplates/CashPopup.json",
                           R"({"kind": "prefab", "root": {"name": "CashPopup",
                "components": [{"type": "CashPopup", "fields": {"poolCount": 2, "cashText": "Label"}}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]}})");
        ectest::LoadOrFail(engine, files);
        pool = Make("GamePool")->AddComponent<GamePool>();
        BuildScene();
        runnerObject->SetTag("Player");
        runnerCollider = runnerObject->AddComponent<ec::SphereCollider>();
        runnerCollider->SetTrigger(true);
        ASSERT_TRUE(FinishLoad());
        train->eggWorth = 10;
        train->zOffset = -1.f;
        train->LerpXSpeed = 1.f;
    }

    // A free egg lying at `position`.
    Egg* FreeEgg(const glm::vec3& position) {
        // The counter gives each egg of a test its own name.
        ec::GameObject* go = Make("Egg" + std::to_string(made++));
        // The tag shows an egg's state: "Egg" while it lies free, "PlayerEgg" while it is carried,
        // and "Egg" again once it has been thrown off.
        go->SetTag("Egg");
        go->transform().SetPosition(position);
        Make("Body", go);
        Egg* egg = go->AddComponent<Egg>();
        return egg;
    }
    // The runner touches a free egg.
    void PickUp(Egg& egg) { egg.OnTriggerEnter(*runnerCollider); }
    // A train of the main egg and `extra` picked-up eggs.
    std::vector<Egg*> Train(int extra) {
        // The main egg comes first and the others follow in pick-up order, so an index in the
        // returned list is also the egg's index in the train until something is removed.
        std::vector<Egg*> eggs{mainEgg};
        for (int i = 0; i < extra; ++i) {
            Egg* egg = FreeEgg({0.f, 0.f, 1.f + static_cast<float>(i)});
            PickUp(*egg);
            eggs.push_back(egg);
        }
        return eggs;
    }
    // The pop-ups handed out and showing, by value.
    std::vector<int> ShownPopups() const {
        // An entry that is not ready has been handed out. Values come in the order of the pool's
        // lists, not by time of pick-up, and pooled objects without a CashPopup are passed over.
        std::vector<int> values;
        for (const auto& [id, list] : pool->POOL)
            for (const PoolObject& po : list)
                if (!po.ready)
                    if (CashPopup* p = po.gob->GetComponent<CashPopup>())
                        values.push_back(p->value);
        return values;
    }

    GamePool* pool = nullptr;
    ec::SphereCollider* runnerCollider = nullptr;
    int made = 0;
};

TEST_F(EggTrainTest, ObstacleHitAtIndexThreeOfEightKeepsTheThreeInFront) {
    flowtest::ScopedTrace trace;
    std::vector<Egg*> eggs = Train(7);
    ASSERT_EQ(train->EggCount(), 8);
    // Each egg gets a different amount, so the sum left after the hit tells which eggs were
    // charged. The total is 280; losing eggs 3 to 7 takes away 30 + 40 + 50 + 60 + 70 = 250 and
    // leaves 30.
    for (int i = 1; i < 8; ++i) eggs[i]->moneyEarnedForEgg = 10 * i;  // the gates paid some
    gm->SetCollectedCurrencyDuringRun(10 * (1 + 2 + 3 + 4 + 5 + 6 + 7));
    runnerObject->transform().SetPosition({0.f, 0.f, 20.f});
    Step();  // the train takes its places behind the runner
    // The throw distances are measured from these places, so they are recorded before the hit.
    std::vector<float> zBefore;
    for (Egg* e : eggs) zBefore.push_back(e->transform().position().z);

    train->EggTouchedObstacle(*eggs[3]);

    EXPECT_EQ(train->EggCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(train->eggs[i].get(), eggs[i]);
    EXPECT_TRUE(mainEgg->isMainEgg);
    EXPECT_EQ(gm->CollectedCurrencyDuringRun(), 10 * (1 + 2)) << "the money of the five left";
    // The egg that was hit is moved to -50 on all three axes, out of the way, while the ones
    // behind it are thrown onto the track.
    EXPECT_NEAR(glm::length(eggs[3]->transform().position() - glm::vec3(-50.f)), 0.f, 1e-4f);
    Step(40);  // the throws land
    for (int i = 3; i < 8; ++i) {
        EXPECT_FALSE(eggs[i]->attachedToPlayer);
        EXPECT_EQ(eggs[i]->gameObject().tag(), "Egg");
        EXPECT_EQ(eggs[i]->transform().parent(), nullptr);
        EXPECT_EQ(eggs[i]->moneyEarnedForEgg, 10 * i) << "an egg keeps its money";
    }
    // Egg 3 is left out because it sits at -50. The others land 2 to 6 units ahead of where they
    // were and within 3.5 units of the middle.
    for (int i = 4; i < 8; ++i) {
        const glm::vec3 p = eggs[i]->transform().position();
        EXPECT_GE(p.z, zBefore[i] + 2.f - 1e-4f) << i;
        EXPECT_LE(p.z, zBefore[i] + 6.f + 1e-4f) << i;
        EXPECT_LE(std::abs(p.x), 3.5f + 1e-4f) << i;
        EXPECT_NEAR(p.y, 0.f, 1e-4f) << i;
    }
    std::vector<std::string> what;
    // The pick-ups that built the train are in the trace too and are dropped here.
    for (const auto& r : trace.Records("egg"))
        if (r["what"] != "pickup")
            what.push_back(r["what"].get<std::string>() + std::to_string(r["index"].get<int>()));
    // The hit egg goes first, which shortens the file to indices 0 to 6, so the former egg 7 is
    // now 6. The rest leave from the back, so a removal never shifts the index of an egg still
    // waiting; the last one out, at index 3, is the former egg 4.
    EXPECT_EQ(what,
              (std::vector<std::string>{"obstacle3", "removed3", "removed6", "thrown6", "removed5",
                                        "thrown5", "removed4", "thrown4", "removed3", "thrown3"}));
}

// The egg keeps its money when it is thrown off (and its money leaves the tally); picked up again
// it earns eggWorth more, and all of its money comes back to the tally with it.
TEST_F(EggTrainTest, AThrownEggPickedUpAgainBringsItsMoneyBackWithEggWorthMore) {
    std::vector<Egg*> eggs = Train(2);
    ASSERT_EQ(gm->CollectedCurrencyDuringRun(), 20);
    train->EggTouchedObstacle(*eggs[1]);
    ASSERT_EQ(gm->CollectedCurrencyDuringRun(), 0);
    Step(40);
    const std::vector<int> before = ShownPopups();

    PickUp(*eggs[2]);
    EXPECT_EQ(eggs[2]->moneyEarnedForEgg, 20);
    EXPECT_EQ(gm->CollectedCurrencyDuringRun(), 20) << "the tally is the train's money";
    EXPECT_EQ(train->EggCount(), 2);
    EXPECT_EQ(eggs[2]->gameObject().tag(), "PlayerEgg");
    std::vector<int> after = ShownPopups();
    for (int v : before) after.erase(std::find(after.begin(), after.end(), v));
    EXPECT_EQ(after, std::vector<int>{20});

    PickUp(*eggs[2]);  // already carried: nothing
    EXPECT_EQ(eggs[2]->moneyEarnedForEgg, 20);
    EXPECT_EQ(gm->CollectedCurrencyDuringRun(), 20);
}

TEST_F(EggTrainTest, OnlyTheRunnerOrACarriedEggPicksAnEggUp) {
    Egg* egg = FreeEgg({0.f, 0.f, 3.f});
    ec::GameObject* stranger = Make("Gate");
    // The stranger is tagged like a free egg, so a free egg touching another one must not start a
    // pick-up.
    stranger->SetTag("Egg");
    egg->OnTriggerEnter(*stranger->AddComponent<ec::SphereCollider>());
    EXPECT_FALSE(egg->attachedToPlayer);
    // The main egg is part of the train, so its collider counts as a carried egg, and the new egg
    // joins at the back.
    egg->OnTriggerEnter(*mainEgg->gameObject().AddComponent<ec::SphereCollider>());
    EXPECT_TRUE(egg->attachedToPlayer);
    EXPECT_EQ(train->eggs.back().get(), egg);
    EXPECT_EQ(gm->CollectedCurrencyDuringRun(), 10);
}

TEST_F(EggTrainTest, ABurstOfPickUpsStartsOneHoverWaveHalfASecondAfterTheLast) {
    // The hover check below counts any tween on an egg, so the hop has to be finished first or it
    // would be taken for hovering.
    ec::Tweens::Complete(&mainEgg->transform());  // the hop onto the track, as the run starts
    std::vector<Egg*> eggs{mainEgg};
    const float start = ec::Time::time();
    for (int i = 0; i < 3; ++i) {
        // The waiting times are counted from the common start, so frame rounding does not pile up
        // from one pick-up to the next.
        if (i > 0)
            while (ec::Time::time() < start + 0.1f * static_cast<float>(i)) Step();
        eggs.push_back(FreeEgg({0.f, 0.f, 2.f}));
        PickUp(*eggs.back());
    }
    const float last = ec::Time::time();
    const auto hovering = [&] {
        int n = 0;
        for (Egg* e : eggs) n += ec::Tweens::IsTweening(&e->transform()) ? 1 : 0;
        return n;
    };
    // Waves of their own for the first two pick-ups would begin about 0.3 s and 0.4 s after the
    // last one, inside this stretch, so any tween here means a pick-up did not restart the wait.
    while (ec::Time::time() < last + 0.48f) {
        Step();
        ASSERT_EQ(hovering(), 0) << "no wave for the first two pick-ups, at "
                                 << ec::Time::time() - last;
    }
    while (ec::Time::time() < last + 0.52f) Step();
    EXPECT_EQ(hovering(), 1) << "the wave starts at the front";
    // The fourth egg starts 3 * 0.05 = 0.15 s after the front one, and these frames are enough to
    // cover that.
    Step(16);
    EXPECT_EQ(hovering(), 4) << "and reaches the back 0.05 s an egg later";
}

TEST_F(EggTrainTest, FollowFactorDropsAlongTheFileToAFloor) {
    // The factor falls by 0.3 an egg from 8.5: index 27 gives 8.5 - 8.1 = 0.4, while index 28
    // would give 0.1 and stops at the floor of 0.2.
    const std::pair<int, float> rows[] = {{0, 8.5f},  {1, 8.2f},  {2, 7.9f},
                                          {27, 0.4f}, {28, 0.2f}, {60, 0.2f}};
    for (const auto& [index, factor] : rows)
        EXPECT_NEAR(train->FollowFactor(index), factor, 1e-4f) << index;
}

TEST_F(EggTrainTest, EachEggReachesTheRunnersSideStepLaterThanTheOneInFrontAndStaysBetween) {
    std::vector<Egg*> eggs = Train(5);
    for (Egg* e : eggs) e->transform().SetPosition({0.f, 0.f, 0.f});
    runnerObject->transform().SetPosition({0.f, 0.f, 0.f});
    Step();
    runnerObject->transform().SetPosition({3.f, 0.f, 0.f});  // one step sideways
    // Here -1 means not there yet; only the first frame beyond 2.9 is stored. The mark lies short
    // of 3 because each egg closes a part of the remaining gap per frame and creeps towards the
    // end.
    std::vector<int> reached(eggs.size(), -1);
    for (int frame = 0; frame < 64 * 20; ++frame) {
        Step();
        for (size_t i = 0; i < eggs.size(); ++i) {
            const glm::vec3 p = eggs[i]->transform().position();
            // The range is checked in every frame, since an overshoot could be gone again by the
            // end.
            ASSERT_GE(p.x, -1e-4f) << "egg " << i << " swung off the track";
            ASSERT_LE(p.x, 3.f + 1e-4f) << "egg " << i << " swung off the track";
            // With the runner at z = 0 and an offset of -1 for each place, egg i sits at -i.
            EXPECT_NEAR(p.z, -static_cast<float>(i), 1e-4f);
            if (reached[i] < 0 && p.x > 2.9f) reached[i] = frame;
        }
    }
    for (size_t i = 0; i < eggs.size(); ++i) {
        ASSERT_GE(reached[i], 0) << "egg " << i << " never caught up";
        if (i > 0) {
            EXPECT_GT(reached[i], reached[i - 1]) << "egg " << i;
        }
    }
}

TEST_F(EggTrainTest, AtTheEndOfTheRunnerEveryEggHeadsStraightForTheRunner) {
    std::vector<Egg*> eggs = Train(3);
    for (Egg* e : eggs) e->transform().SetPosition({0.f, 0.f, 0.f});
    // This egg is put far from any place in the file, so being placed even once would show.
    eggs[3]->reachedToFinish = true;
    eggs[3]->transform().SetPosition({-4.f, 0.f, 50.f});
    gm->endOfRunner = true;
    runnerObject->transform().SetPosition({2.f, 0.f, 0.f});
    Step();
    // The step just made used this delta time, so the expected move is the 2 units to the runner
    // times dt times the egg's own factor.
    const float dt = ec::Time::deltaTime();
    for (int i = 0; i < 3;
         ++i)  // each moves its own factor of the way to the runner, not to its neighbour
        EXPECT_NEAR(eggs[i]->transform().position().x, 2.f * dt * train->FollowFactor(i), 1e-4f)
            << i;
    EXPECT_NEAR(glm::length(eggs[3]->transform().position() - glm::vec3(-4.f, 0.f, 50.f)), 0.f,
                1e-5f)
        << "an egg at the finish is no longer placed";
}

TEST_F(EggTrainTest, PlacementFollowsTheListAsOthersEditIt) {
    // The train remembers each listed egg's transform between frames; whatever others do to the
    // public list, every listed egg is placed at its own index, and nothing else is moved.
    struct Case {
        const char* name;
        std::function<void(std::vector<Egg*>&)> edit;
    };
    const Case cases[] = {
        {"two eggs swapped in place",
         [this](std::vector<Egg*>& eggs) {
             std::swap(train->eggs[1], train->eggs[3]);
             std::swap(eggs[1], eggs[3]);
         }},
        {"an egg taken out of the middle by hand",
         [this](std::vector<Egg*>& eggs) {
             train->eggs.erase(train->eggs.begin() + 2);
             eggs.erase(eggs.begin() + 2);
         }},
        {"the list emptied and refilled in another order",
         [this](std::vector<Egg*>& eggs) {
             std::reverse(eggs.begin() + 1, eggs.end());
             train->eggs.clear();
             for (Egg* e : eggs) train->eggs.emplace_back(e);
         }},
        {"an egg destroyed and a new one listed in its place",
         [this](std::vector<Egg*>& eggs) {
             ec::Destroy(&eggs[2]->gameObject());
             Step();  // the destruction takes effect at the end of the frame
             Egg* fresh = FreeEgg({0.f, 0.f, 5.f});
             fresh->transform().SetParent(&train->transform());
             fresh->attachedToPlayer = true;
             train->eggs[2] = fresh;
             eggs[2] = fresh;
         }},
    };
    std::vector<Egg*> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh train of the main egg and four picked up for each case.
        train->eggs.resize(1);
        for (Egg* e : previous)
            if (e != mainEgg) ec::Destroy(&e->gameObject());
        Step();
        std::vector<Egg*> eggs = Train(4);
        runnerObject->transform().SetPosition({0.f, 0.f, 10.f});
        for (int frame = 0; frame < 3; ++frame) Step();
        c.edit(eggs);
        runnerObject->transform().SetPosition({0.f, 0.f, 20.f});
        Step();
        ASSERT_EQ(train->EggCount(), static_cast<int>(eggs.size()));
        for (size_t i = 0; i < eggs.size(); ++i)
            EXPECT_NEAR(eggs[i]->transform().position().z, 20.f - static_cast<float>(i), 1e-4f)
                << "egg " << i;
        previous = eggs;
    }
}

}  // namespace

// A long train rises for longer than the pause before the next wave: the waves overlap, each
// raising the eggs it listed at its start, and the newcomer rises with the second.
TEST_F(EggTrainTest, OverlappingHoverWavesEachRaiseTheirOwnEggs) {
    ec::Tweens::Complete(&mainEgg->transform());
    std::vector<Egg*> eggs = Train(19);  // a wave of 20 eggs takes a second
    const auto hovering = [&] {
        int n = 0;
        for (Egg* e : eggs) n += ec::Tweens::IsTweening(&e->transform()) ? 1 : 0;
        return n;
    };
    const float picked = ec::Time::time();
    while (ec::Time::time() < picked + 0.52f) Step();
    ASSERT_EQ(hovering(), 1) << "the first wave has begun";
    while (ec::Time::time() < picked + 0.6f) Step();
    eggs.push_back(FreeEgg({0.f, 0.f, 30.f}));
    PickUp(*eggs.back());
    const float second = ec::Time::time();
    while (ec::Time::time() < second + 0.52f) Step();
    const int midway = hovering();
    EXPECT_GT(midway, 10) << "the first wave goes on";
    EXPECT_LT(midway, 20);
    EXPECT_FALSE(ec::Tweens::IsTweening(&eggs.back()->transform()));
    while (ec::Time::time() < second + 0.5f + 21 * 0.05f + 0.1f) Step();
    EXPECT_EQ(hovering(), 21) << "the second wave reaches the newcomer at the back";
}

// The wave's steps call back into the train; a train destroyed mid-wave takes the wave with it.
TEST_F(EggTrainTest, ATrainDestroyedMidWaveEndsTheWave) {
    ec::Tweens::Complete(&mainEgg->transform());
    const std::vector<Egg*> eggs = Train(9);
    const float picked = ec::Time::time();
    while (ec::Time::time() < picked + 0.6f) Step();
    ASSERT_FALSE(ec::Tweens::IsTweening(&eggs.back()->transform())) << "the wave is under way";
    // A wave that went on would start more hovers; one that ended takes its own clock away.
    const ec::TweenSystem* tweens = ec::TweenSystem::Current();
    const int live = tweens->liveTweens() + tweens->liveSequences();
    ec::Destroy(&train->gameObject());
    Step(2);
    EXPECT_LT(tweens->liveTweens() + tweens->liveSequences(), live) << "the wave has ended";
    Step(40);  // past where its steps would have run into the train that has gone
}
