// The finish: the end-of-run trigger, the finish line handing eggs to the merger, the merge
// timeline with its level bar cascade, the hatching and the launch camera.

#include <cmath>
#include <string>
#include <vector>

#include "FinishFixture.h"
#include "engine/render/Camera.h"
#include "game/core/GameEvent.h"

namespace {

using finishtest::FinishFixture;

// Plays the finish by hand: the tests pass egg and runner colliders straight to the trigger
// callbacks, raise level loads and launches as events, and advance time with Step. A merge test
// sends its eggs through CrossLine, steps until HatchedDragon returns something, then reads the
// merger, the bar, the level text and the cameras. Tests that merge several rows in one fixture
// must clear up between rows, raising OnLevelLoaded and dropping the old dragon, or a row would
// see the hatch of the row before it.
class FinishMergeTest : public FinishFixture {};

TEST_F(FinishMergeTest, EndOfRunTriggerEndsTheRunnerPhaseOrThrowsAnAmberEggOff) {
    // A lone main egg does not end the runner phase; the runner's own arrival does.
    finishRun->OnTriggerEnter(ColliderOf(*mainEgg));
    EXPECT_FALSE(gm->endOfRunner);
    finishRun->OnTriggerEnter(*runnerCollider);
    EXPECT_TRUE(gm->endOfRunner);

    // With two or more carried, a plain egg ends it.
    gm->endOfRunner = false;
    Egg* plain = CarriedEgg(1.f);
    finishRun->OnTriggerEnter(ColliderOf(*plain));
    EXPECT_TRUE(gm->endOfRunner);

    // An amber egg leaves the train with its money, hops 10 to the right with its box off, and
    // does not end the phase.
    gm->endOfRunner = false;
    Egg* amber = CarriedEgg(1.f, true);
    // The egg's 30 is part of the 50 already collected, so throwing it off must leave 20.
    amber->moneyEarnedForEgg = 30;
    gm->SetCollectedCurrencyDuringRun(50);
    const glm::vec3 from = amber->transform().position();
    finishRun->OnTriggerEnter(ColliderOf(*amber));
    EXPECT_FALSE(gm->endOfRunner);
    // The train held the main egg, the plain egg and this one, so two remain.
    EXPECT_EQ(train->EggCount(), 2);
    EXPECT_EQ(gm->CollectedCurrencyDuringRun(), 20);
    // The collider is off during the hop and comes back once the egg has landed, which is checked
    // after the step below.
    EXPECT_FALSE(ColliderOf(*amber).enabled());
    Step(static_cast<int>(1.1f / kDt));
    const glm::vec3 to = amber->transform().position();
    EXPECT_NEAR(to.x - from.x, 10.f, 1e-3f);
    EXPECT_NEAR(to.z, from.z, 1e-3f);
    EXPECT_TRUE(ColliderOf(*amber).enabled());
}

TEST_F(FinishMergeTest, FinishLineHandsEachEggOverOnceAndTheRunnerStartsTheMerge) {
    Egg* a = CarriedEgg(1.25f);
    Egg* b = CarriedEgg(0.5f);
    line->OnTriggerEnter(ColliderOf(*a));
    line->OnTriggerEnter(ColliderOf(*b));
    // Circling the merger, an egg sweeps through the line again: it is not counted twice.
    line->OnTriggerEnter(ColliderOf(*a));
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(merger->eggsReachedFinish.size(), 2u);
    EXPECT_EQ(merger->eggsReachedFinish[0].get(), a);
    // 1.25 + 0.5: the second crossing of the first egg must not add another 1.25.
    EXPECT_FLOAT_EQ(merger->finishEggCountedValue, 1.75f);
    EXPECT_TRUE(a->reachedToFinish && a->isRotating);
    EXPECT_EQ(a->rotateAroundPosition.get(), &merger->transform());
    // A hand-over is felt as one transient of 0.9 intensity and 0.7 sharpness. Filtering on both
    // keeps other haptics out of the count, and a third match would mean the repeated crossing was
    // counted.
    int transients = 0;
    for (const auto& c : haptics.calls)
        if (c.kind == ec::RecordingHaptics::Call::Kind::Transient && c.intensity == 0.9f &&
            c.sharpness == 0.7f)
            ++transients;
    EXPECT_EQ(transients, 2);

    // The circling egg is no longer placed by the train: it turns about the merger.
    const glm::vec3 centre = merger->transform().position();
    // Taken before stepping: an egg that has moved while keeping this distance has turned about
    // the merger and not drifted off.
    const float radius = glm::length(a->transform().position() - centre);
    const glm::vec3 before = a->transform().position();
    Step(10);
    EXPECT_GT(glm::length(a->transform().position() - before), 0.1f);
    EXPECT_NEAR(glm::length(a->transform().position() - centre), radius, 1e-3f);

    // Cleared first, so the 1 read below has to come from the runner crossing the line.
    group->alpha = 0.f;
    line->OnTriggerEnter(*runnerCollider);
    EXPECT_EQ(mergeCam->priority, 3);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_EQ(levelText->text, "LEVEL 0");
    GMgr::OnLevelLoaded.Raise();
    EXPECT_EQ(mergeCam->priority, -1);
}

// Only exact ties go to the even neighbour: 2.5 falls to 2 and 3.5 rises to 4, while 2.51 is past
// the tie and rises to 3. The ordinary round-half-up would turn 2.5 into 3 and change the dragon's
// level.
TEST_F(FinishMergeTest, RoundsTheLevelSumHalfToEven) {
    const struct {
        float sum, rounded;
    } cases[] = {{2.5f, 2.f}, {3.5f, 4.f},  {1.5f, 2.f},  {0.5f, 0.f},
                 {0.3f, 0.f}, {7.92f, 8.f}, {2.51f, 3.f}, {4.f, 4.f}};
    for (const auto& c : cases) EXPECT_EQ(FinishMerger::RoundHalfEven(c.sum), c.rounded) << c.sum;
}

// Each row: the levels of the eggs merged, then the nest egg's level right after each egg lands.
struct MergeCase {
    const char* name;
    std::vector<float> eggLevels;
    // The level sum after rounding. It can be lower than the hatched level: a lone 0.3 rounds to 0
    // and still hatches at level 1.
    float dragonIndex;
    // One entry for each egg in the order they cross; the last entry is also the level the dragon
    // hatches with.
    std::vector<int> levelAfterEgg;
};

// The rows fit a rounded sum, raised to at least 1, that is shared equally among the eggs. Six
// eggs of 1.32 add up to 7.92, which rounds to 8, so each lands 1.333 bars: 1.33, 2.67, 4, 5.33,
// 6.67 and 8 give levels 1, 2, 4, 5, 6 and 8. Five eggs of 0 share a single bar at 0.2 each, so
// the level comes with the fifth.
TEST_F(FinishMergeTest, MergedEggsFillTheBarAndEveryFullBarLevelsTheNestEggUp) {
    const std::vector<MergeCase> cases = {
        {"four of 1.0", {1.f, 1.f, 1.f, 1.f}, 4.f, {1, 2, 3, 4}},
        {"three of 0.5", {0.5f, 0.5f, 0.5f}, 2.f, {0, 1, 2}},
        {"one of 0.3", {0.3f}, 0.f, {1}},
        {"five of 0", {0.f, 0.f, 0.f, 0.f, 0.f}, 0.f, {0, 0, 0, 0, 1}},
        {"six of 1.32", {1.32f, 1.32f, 1.32f, 1.32f, 1.32f, 1.32f}, 8.f, {1, 2, 4, 5, 6, 8}},
        {"sum 2.5 rounds down", {1.25f, 1.25f}, 2.f, {1, 2}},
        {"sum 3.5 rounds up", {1.75f, 1.75f}, 4.f, {2, 4}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GMgr::OnLevelLoaded.Raise();
        gm->dragon = nullptr;
        // On the first row there is no dragon yet, hence the null check.
        if (Dragon* old = merger->dragon.get()) engine.world().DestroyNow(old->gameObject());
        std::vector<Egg*> eggs;
        for (float l : c.eggLevels) eggs.push_back(CarriedEgg(l));
        CrossLine(eggs);
        // The rounded sum is settled once the line is crossed, before the frames below run.
        EXPECT_FLOAT_EQ(merger->dragonIndex, c.dragonIndex);

        // -1 marks an egg that has not landed; one that never lands keeps it and fails the
        // comparison with the row.
        std::vector<int> seen(eggs.size(), -1);
        // The bound of 600 frames turns a merge that never hatches into a failed assertion instead
        // of an endless loop.
        for (int frame = 0; frame < 600 && !HatchedDragon(); ++frame) {
            Step();
            // An egg has landed when its object goes inactive. The level is noted in the first
            // frame that shows this, before later eggs raise it further.
            for (size_t k = 0; k < eggs.size(); ++k)
                if (seen[k] < 0 && !eggs[k]->gameObject().activeSelf())
                    seen[k] = merger->visualDragonLevel;
        }
        ASSERT_NE(HatchedDragon(), nullptr);
        EXPECT_EQ(seen, c.levelAfterEgg);
        const int level = c.levelAfterEgg.back();
        EXPECT_EQ(merger->finishEggLevel, level);
        EXPECT_FLOAT_EQ(HatchedDragon()->dragonLevel, static_cast<float>(level));
        EXPECT_EQ(levelText->text, "LEVEL " + std::to_string(level));
        // A bar levels up at 0.95, so anything at or above that would be a level-up left undone.
        EXPECT_LT(fill->GetFillAmount(), 0.95f);
        for (Egg* e : eggs) {
            // The egg leaves the train's list while it still exists; destroying it first would
            // leave the list holding a dead egg for the next row.
            train->RemoveEggFromList(*e);
            engine.world().DestroyNow(e->gameObject());
        }
    }
}

TEST_F(FinishMergeTest, TheBarLevelsUpFromNinetyFivePercent) {
    GMgr::OnLevelLoaded.Raise();  // the bar starts empty
    merger->UpdateFillValue(0.94f);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.94f);
    EXPECT_EQ(merger->visualDragonLevel, 0);

    // Empties the bar without touching the level, so the next call starts from an empty bar at
    // level 0.
    fill->SetFillAmount(0.f);
    merger->UpdateFillValue(0.95f);
    // Levelling up at 0.95 takes the whole bar, and the shortfall of 0.05 is not carried over as a
    // negative fill.
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.f);
    EXPECT_EQ(merger->visualDragonLevel, 1);
    EXPECT_FLOAT_EQ(nestEgg->eggLevel, 1.f);
    EXPECT_EQ(log.CountContaining("Levelup"), 1);

    // A remainder worth more than a bar cascades: 0.5 + 2.2 is two level-ups and 0.7 over.
    fill->SetFillAmount(0.5f);
    merger->UpdateFillValue(2.2f);
    // The level was already 1, and two more bars make 3.
    EXPECT_EQ(merger->visualDragonLevel, 3);
    EXPECT_NEAR(fill->GetFillAmount(), 0.7f, 1e-5f);
}

TEST_F(FinishMergeTest, WithNoEggTheNestEggHatchesAfterThreeQuartersOfASecond) {
    int raised = 0;
    // The event belongs to the class and not to the fixture, and the handler refers to a local, so
    // the id is kept for unhooking it.
    const auto id = GMgr::OnMergeFinish.Add([&] { ++raised; });
    nestEgg->eggLevel = 3.f;
    CrossLine({});
    // The two steps bracket the moment: nothing has hatched at 0.73 s, and at about 0.78 s the
    // dragon is there.
    Step(static_cast<int>(0.73f / kDt));
    EXPECT_EQ(HatchedDragon(), nullptr);
    Step(static_cast<int>(0.05f / kDt));
    ASSERT_NE(HatchedDragon(), nullptr);
    GMgr::OnMergeFinish.Remove(id);
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(HatchedDragon()->dragonLevel, 3.f);
    EXPECT_FALSE(nest->activeSelf());
    EXPECT_FALSE(fillBackground->activeSelf());
    EXPECT_FALSE(fill->gameObject().activeSelf());
    EXPECT_EQ(log.CountContaining("Merge finish"), 1);
    // The level text grows and then fades out.
    Step(static_cast<int>(1.3f / kDt));
    EXPECT_NEAR(levelText->transform().localScale().x, 1.3f, 1e-3f);
    EXPECT_NEAR(levelText->GetAlpha(), 0.f, 1e-3f);
}

// The rows fit straight lines with caps. The camera's height is 20 + 7/12 per level up to 27,
// reached at level 12; its z is -18 - 1/9 per level down to -22, reached at level 36. The flame
// radius is 0.15 + 0.005 per level up to 0.3, reached at level 30. Level 5 therefore gives
// 22.9167, -18.5556 and 0.175, and level 40 sits on all three caps.
TEST_F(FinishMergeTest, LaunchCameraAndFireFollowTheDragonsLevel) {
    const struct {
        float level;
        glm::vec3 offset;
        float flameRadius;
    } cases[] = {{0.f, {0.f, 20.f, -18.f}, 0.15f},
                 {5.f, {0.f, 22.9167f, -18.5556f}, 0.175f},
                 {12.f, {0.f, 27.f, -19.3333f}, 0.21f},
                 {40.f, {0.f, 27.f, -22.f}, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        GMgr::OnLevelLoaded.Raise();
        // Raised to its in-game priority, so the drop to 0 at launch can be seen.
        gameCam->priority = GMgr::kGameCamPriority;
        gm->dragon = nullptr;
        nestEgg->eggLevel = c.level;
        CrossLine({});
        ASSERT_TRUE(StepUntilHatched());
        Dragon* dragon = HatchedDragon();
        const float scale = dragon->flamePS->transform().localScale().x;
        // The flame's scale has no cap within these rows: level 40 gives 3.8.
        EXPECT_NEAR(scale, 1.f + 0.07f * c.level, 1e-4f);
        EXPECT_NEAR(dragon->flameCollider->radius, c.flameRadius, 1e-5f);
        // The collider's own scale is the same at each tested level; its radius carries the
        // growth.
        EXPECT_FLOAT_EQ(dragon->flameCollider->transform().localScale().x, 3.3f);

        RaiseGameEvent(GMgr::OnDragonLaunch, "OnDragonLaunch");
        const glm::vec3 o = launchCam->followOffset;
        EXPECT_NEAR(o.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(o.y, c.offset.y, 1e-3f);
        EXPECT_NEAR(o.z, c.offset.z, 1e-3f);
        EXPECT_EQ(launchCam->priority, 3);
        EXPECT_EQ(launchCam->follow.get(), &dragon->transform());
        EXPECT_EQ(launchCam->lookAt.get(), &dragon->transform());
        EXPECT_EQ(gameCam->priority, 0);
        engine.world().DestroyNow(dragon->gameObject());
    }
    EXPECT_TRUE(log.Has("DRAGON LEVEL: 5"));
    EXPECT_TRUE(log.Has("DRAGON LEVEL: 40"));
}

TEST_F(FinishMergeTest, LevelLoadPutsTheMergerBackToIdle) {
    CrossLine({CarriedEgg(1.f)});
    ASSERT_TRUE(StepUntilHatched());
    RaiseGameEvent(GMgr::OnDragonLaunch, "OnDragonLaunch");
    // Scale and colour are pushed away from their resting values, so the checks below prove that
    // the load sets them back.
    nestEgg->transform().SetLocalScale(glm::vec3(1.7f));
    levelText->SetColor(ec::Color{1.f, 0.f, 0.f, 0.2f});

    GMgr::OnLevelLoaded.Raise();
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_TRUE(merger->eggsReachedFinish.empty());
    EXPECT_EQ(merger->finishEggCountedValue, 0.f);
    EXPECT_EQ(merger->visualDragonLevel, 0);
    EXPECT_EQ(merger->finishEggLevel, 0);
    EXPECT_TRUE(fillBackground->activeSelf());
    EXPECT_TRUE(fill->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.f);
    EXPECT_EQ(levelText->GetColor(), (ec::Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_EQ(levelText->transform().localScale(), glm::vec3(1.f));
    EXPECT_EQ(nestEgg->transform().localScale(), glm::vec3(1.f));
    EXPECT_TRUE(nest->activeSelf());
    EXPECT_EQ(launchCam->priority, -1);
    // The camera has to let go of the dragon it followed, or it would stay tied to the last
    // level's object.
    EXPECT_EQ(launchCam->follow.get(), nullptr);
    EXPECT_EQ(launchCam->lookAt.get(), nullptr);
    EXPECT_EQ(launchCam->transform().localPosition(), kLaunchCamHome);
}

TEST_F(FinishMergeTest, ALevelLoadMidMergeStopsTheMergeBeforeItHatches) {
    int raised = 0;
    const auto id = GMgr::OnMergeFinish.Add([&] { ++raised; });
    const std::vector<Egg*> eggs = {CarriedEgg(1.f), CarriedEgg(1.f), CarriedEgg(1.f),
                                    CarriedEgg(1.f)};
    CrossLine(eggs);
    Step(static_cast<int>(0.2f / kDt));  // the first egg is on its way to the nest
    // Guards the premise of the test: the first egg has left its circle, so the load really does
    // interrupt a running merge.
    ASSERT_FALSE(eggs[0]->isRotating);
    GMgr::OnLevelLoaded.Raise();
    // Time goes on after the load, so a merge step left on the timeline would show up as a hatch
    // or a raised event.
    Step(static_cast<int>(3.f / kDt));
    GMgr::OnMergeFinish.Remove(id);
    EXPECT_EQ(HatchedDragon(), nullptr);
    EXPECT_EQ(raised, 0);
    // The eggs still waiting were never taken into the nest.
    for (size_t i = 1; i < eggs.size(); ++i)
        EXPECT_TRUE(eggs[i]->gameObject().activeSelf()) << "egg " << i;
}

TEST_F(FinishMergeTest, MergerFacesTheMainCamera) {
    ec::GameObject* camObject = Make("MainCamera");
    gm->mainCamera = camObject->AddComponent<ec::Camera>();
    // Turned about all three axes, so the merger has to take over the roll as well.
    camObject->transform().SetEulerAngles({30.f, 20.f, 5.f});
    merger->RotateToCamera();
    const ec::Transform& cam = camObject->transform();
    const ec::Transform& m = merger->transform();
    EXPECT_NEAR(glm::length(m.forward() - cam.forward()), 0.f, 1e-4f);
    // Matching forward vectors would still allow any roll about them; matching up vectors rules
    // that out.
    EXPECT_NEAR(glm::length(m.up() - cam.up()), 0.f, 1e-4f);
}

}  // namespace
