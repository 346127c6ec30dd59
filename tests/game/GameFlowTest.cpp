// The level cycle of the game manager, the run tallies, the run start from the HUD, the HUD's panel
// switching on the run phases and its developer keys.

#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "engine/platform/Network.h"
#include "engine/ui/UiAction.h"
#include "game/core/AppMgr.h"
#include "game/persistence/Storage.h"

namespace {

using flowtest::GameFlowFixture;
using Names = std::vector<std::string>;

// What a listener of the two load events saw when it was called.
struct LoadEventSeen {
    std::string event;
    int64_t frame = 0;
    float time = 0.f;
    // The defaults differ from what a finished load leaves (tallies at 0, player at the origin),
    // so a field that was never filled in cannot pass for a reset one.
    int64_t run = -1, finish = -1, total = -1;
    std::string level;
    glm::vec3 player{-1.f};
    float fadeAlpha = -1.f;
    bool fadeActive = false;
};

// Gives its tests three level templates, a saved level count and the whole scene, with a listener
// on both load events that stores a snapshot per call. The first load has not begun when SetUp
// returns; it starts with the first Step, so a test can still change the save or the tallies
// before stepping. Reading the state inside the event matters because later frames move on, for
// example by fading the overlay out.
class LevelCycleTest : public GameFlowFixture {
protected:
    void SetUp() override {
        LoadLevels(3);
        // The count picks the template by remainder: 7 mod 3 is 1, so the first load builds L1,
        // with two active eggs and its finish spawner at z = 101.
        Storage::LevelTotal().Set(7);
        BuildScene();
        const auto seen = [this](const char* name) {
            // The inner lambda keeps the bare name pointer, which stays valid because the callers
            // pass string literals. It also keeps this, so it must not outlive the fixture.
            return [this, name] {
                LoadEventSeen s;
                s.event = name;
                s.frame = ec::Time::frameCount();
                s.time = ec::Time::time();
                s.run = gm->CollectedCurrencyDuringRun();
                s.finish = gm->CollectedCurrencyDuringFinish();
                s.total = gm->CollectedCurrencyTotal();
                // The name is copied as text because the level object may be destroyed by a later
                // load while the snapshot is still being checked.
                s.level = gm->currentLevel ? gm->currentLevel->gameObject().name() : "";
                s.player = runnerObject->transform().position();
                s.fadeAlpha = fadeGroup->alpha;
                s.fadeActive = fade->gameObject().activeSelf();
                events.push_back(s);
            };
        };
        loadedId = GMgr::OnLevelLoaded.Add(seen("OnLevelLoaded"));
        afterId = GMgr::OnAfterLevelLoaded.Add(seen("OnAfterLevelLoaded"));
    }
    void TearDown() override {
        // The events belong to the GMgr class and not to the scene's manager, so they outlast this
        // fixture. Without the removal, a load in a later test would call into a destroyed object.
        GMgr::OnLevelLoaded.Remove(loadedId);
        GMgr::OnAfterLevelLoaded.Remove(afterId);
    }

    std::vector<LoadEventSeen> events;
    ec::Event<>::Id loadedId = 0, afterId = 0;
};

TEST_F(LevelCycleTest, FirstLoadBuildsTheTemplateTheLevelCountPointsAtBehindTheFade) {
    // Left over from an earlier run, all to be reset by the load.
    gm->SetCollectedCurrencyDuringRun(30);
    gm->SetCollectedCurrencyDuringFinish(40);
    gm->SetCollectedCurrencyTotal(70);
    gm->SetGameRunning(true);

    Step();
    ASSERT_TRUE(gm->LevelLoading()) << "the first activation starts the load";
    const float startedAt = ec::Time::time();
    EXPECT_TRUE(fade->gameObject().activeSelf());
    EXPECT_TRUE(fadeGroup->blocksRaycasts);
    gm->LoadLevel();  // ignored while the load runs
    EXPECT_EQ(log.CountContaining("request ignored"), 1);

    float doneAt = 0.f;
    // The frame limit turns a load that never ends into a failed assertion below instead of a
    // hang. At 1/64 s a frame, 200 frames are about 3.1 s, far above the 0.46 s of waits.
    while (gm->LevelLoading() && ec::Time::frameCount() < 200) {
        Step();
        doneAt = ec::Time::time();
    }
    ASSERT_FALSE(gm->LevelLoading());

    ASSERT_EQ(events.size(), 2u) << "one load, each event once";
    const LoadEventSeen& loaded = events[0];
    const LoadEventSeen& after = events[1];
    EXPECT_EQ(loaded.event, "OnLevelLoaded");
    EXPECT_EQ(after.event, "OnAfterLevelLoaded");
    EXPECT_EQ(loaded.frame, after.frame) << "the after-load event ends the same frame";

    // Each wait ends on the first frame at or past its time.
    EXPECT_GE(loaded.time - startedAt, 0.3f);
    // A wait of 0.3 s is 19.2 frames, so it ends on frame 20, at 0.3125 s. The 0.16 s wait after
    // it is 10.24 frames and ends on its 11th. Each can overshoot by up to one frame, which is why
    // the total below is allowed two.
    EXPECT_LE(loaded.time - startedAt, 0.3f + kDt);
    EXPECT_GE(doneAt - startedAt, 0.3f + 0.16f);
    EXPECT_LE(doneAt - startedAt, 0.3f + 0.16f + 2 * kDt);

    // Calling rfind with position 0 is a prefix test, so an instance name that adds something
    // after the template's name still matches.
    EXPECT_EQ(loaded.level.rfind("L1", 0), 0u)
        << loaded.level << ": LevelTotal 7 with three templates";
    EXPECT_EQ(loaded.run, 0);
    EXPECT_EQ(loaded.finish, 0);
    EXPECT_EQ(loaded.total, 0);
    EXPECT_EQ(loaded.player, glm::vec3(0.f));
    EXPECT_TRUE(loaded.fadeActive);
    EXPECT_GT(loaded.fadeAlpha, 0.9f) << "the level is rebuilt behind the shown overlay";

    EXPECT_EQ(gameCam->priority, GMgr::kGameCamPriority);
    EXPECT_FALSE(gm->GameRunning());
    EXPECT_FALSE(gm->firstLevelLoad);
    EXPECT_EQ(ui->currencyDuringGameText->text, "$ 0");
    EXPECT_EQ(ui->currencyDuringFinishText->text, "$ 0");
    EXPECT_NEAR(finish->transform().position().z, 101.f, 1e-4f)
        << "moved to the level's finish spawner";

    // L1's content has three egg objects, but the last is inactive and must stay out of the list.
    // The train's list is separate and starts with the main egg alone, as the level's eggs have
    // yet to be picked up.
    ASSERT_EQ(gm->eggsOnLevel.size(), 3u) << "the main egg, then the level's two eggs";
    EXPECT_EQ(gm->eggsOnLevel[0].get(), mainEgg);
    EXPECT_EQ(gm->eggsOnLevel[1].get(), gm->currentLevel->eggs[0].get());
    ASSERT_EQ(train->eggs.size(), 1u);
    EXPECT_EQ(train->eggs[0].get(), mainEgg);

    // 16 frames give the fade a quarter of a second to finish.
    Step(16);
    EXPECT_FALSE(fade->gameObject().activeSelf()) << "the overlay has faded out";
    EXPECT_FLOAT_EQ(fadeGroup->alpha, 0.f);
    EXPECT_FALSE(fadeGroup->blocksRaycasts);
}

TEST_F(LevelCycleTest, NextLoadRemovesTheOldLevelItsEggsAndTheDragon) {
    ASSERT_TRUE(FinishLoad());
    Level* old = gm->currentLevel.get();
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->eggs.size(), 2u);
    // These references test false once their object is destroyed, so they can be checked after the
    // load. The raw pointer old must not be used past that point.
    ec::Ref<ec::GameObject> oldLevel(&old->gameObject());
    ec::Ref<Egg> lying = old->eggs[0];
    ec::Ref<Egg> carried = old->eggs[1];
    train->AttachEgg(*carried);  // picked up: now under the train, outside the level
    ec::Ref<ec::GameObject> dragon(Make("Dragon"));
    gm->dragon = dragon;
    runnerObject->transform().SetPosition({1.f, 0.f, 80.f});
    // The main egg went into the nest at the last finish.
    mainEgg->gameObject().SetActive(false);
    mainEgg->transform().SetPositionAndRotation({3.f, 1.f, 90.f},
                                                glm::quat(glm::vec3(0.f, 1.f, 0.f)));

    Storage::LevelTotal().Set(8);
    // Drops the two snapshots of the first load, so that index 0 below is the second load's
    // OnLevelLoaded.
    events.clear();
    gm->LoadLevel();
    ASSERT_TRUE(FinishLoad());

    EXPECT_FALSE(oldLevel);
    EXPECT_FALSE(lying);
    // Destroying the level object alone would not reach this egg, because it now hangs under the
    // train. The load has to remove it separately.
    EXPECT_FALSE(carried) << "a carried egg goes with its level";
    EXPECT_FALSE(dragon);
    EXPECT_TRUE(mainEgg->gameObject().activeSelf()) << "the main egg is back";
    Step(32);  // the train's hop back onto the track
    EXPECT_NEAR(glm::length(mainEgg->transform().position()), 0.f, 1e-4f) << "at the origin";
    EXPECT_NEAR(mainEgg->transform().rotation().w, 1.f, 1e-5f);
    EXPECT_TRUE(mainEgg->isMainEgg);
    EXPECT_EQ(mainEgg->transform().parent(), &train->transform());
    // 8 mod 3 is 2, so L2 is built, and its spawner stands at 100 + 2.
    EXPECT_NEAR(finish->transform().position().z, 102.f, 1e-4f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level.rfind("L2", 0), 0u) << events[0].level;
    EXPECT_EQ(events[0].player, glm::vec3(0.f));
    EXPECT_EQ(gm->eggsOnLevel.size(), 4u) << "the main egg and L2's three eggs, nothing of L1";
    ASSERT_EQ(train->eggs.size(), 1u) << "the train starts again with the main egg alone";
}

TEST_F(LevelCycleTest, RunnerEndIsRaisedOncePerLevel) {
    ASSERT_TRUE(FinishLoad());
    int ends = 0;
    const auto id = GMgr::OnRunnerEnd.Add([&] { ++ends; });
    gm->RunnerEnd();
    // The second call must find endOfRunner already set and raise nothing. The load further down
    // clears the flag, which is what lets the next level end in its turn.
    gm->RunnerEnd();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(gm->endOfRunner);
    EXPECT_TRUE(gm->eggsOnLevel.empty());

    gm->LoadLevel();
    ASSERT_TRUE(FinishLoad());
    EXPECT_FALSE(gm->endOfRunner);
    gm->RunnerEnd();
    EXPECT_EQ(ends, 2) << "the next level ends again";
    GMgr::OnRunnerEnd.Remove(id);
}

TEST_F(LevelCycleTest, TalliesRefreshTheirHudTexts) {
    struct Case {
        bool run;
        int64_t written, stored;
        const char* text;
    };
    // The two tallies treat negatives differently: the run tally stops at zero, so -5 is stored as
    // 0, while the finish tally keeps -7 and shows it with its sign. The text is compared straight
    // after each write, with no frame stepped, so the setter itself has to refresh it.
    for (const Case& c : {Case{true, -5, 0, "$ 0"}, Case{true, 120, 120, "$ 120"},
                          Case{false, 35, 35, "$ 35"}, Case{false, -7, -7, "$ -7"}}) {
        if (c.run) {
            gm->SetCollectedCurrencyDuringRun(c.written);
            EXPECT_EQ(gm->CollectedCurrencyDuringRun(), c.stored) << c.written;
            EXPECT_EQ(ui->currencyDuringGameText->text, c.text);
        } else {
            gm->SetCollectedCurrencyDuringFinish(c.written);
            EXPECT_EQ(gm->CollectedCurrencyDuringFinish(), c.stored) << c.written;
            EXPECT_EQ(ui->currencyDuringFinishText->text, c.text);
        }
    }
}

TEST_F(LevelCycleTest, LandingCompletesTheLevel) {
    Storage::LevelTotal().Set(0);
    ASSERT_TRUE(FinishLoad());
    // Opened after the load has finished, so the trace holds records from the landing onwards and
    // the counts below need no allowance for load events.
    flowtest::ScopedTrace trace;
    gm->SetCollectedCurrencyDuringRun(120);
    gm->SetCollectedCurrencyDuringFinish(35);
    int levelWhenLanded = -1;
    // Reads the saved count from inside the event, the one moment that shows whether it was raised
    // before or after the increment.
    const auto id = GMgr::OnDragonLand.Add([&] { levelWhenLanded = Storage::LevelTotal().Get(); });
    log.lines.clear();

    gm->OnDragonLanded();
    GMgr::OnDragonLand.Remove(id);

    EXPECT_EQ(levelWhenLanded, 0) << "the landing is announced before the level counts";
    EXPECT_EQ(gm->CollectedCurrencyTotal(), 155);
    EXPECT_EQ(Storage::LevelTotal().Get(), 1);
    EXPECT_EQ(Storage::LevelAttempts().Get(), 1);
    EXPECT_TRUE(log.Has("Collected during run: 120"));
    EXPECT_TRUE(log.Has("Collected during finish: 35"));
    EXPECT_TRUE(log.Has("Collected Currency total: 155"));
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events.back().status, ec::ProgressionStatus::Complete);
    // The last name is the level count when the report is made. Completion comes after the
    // increment from 0 and sends "1", while the start of a run at count 0 sends "0".
    EXPECT_EQ(analytics.events.back().names, (Names{"world1", "stage1", "1"}));

    const auto levels = trace.Records("level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["level"], 1);
    EXPECT_EQ(levels[0]["run"], 120);
    EXPECT_EQ(levels[0]["finish"], 35);
    EXPECT_EQ(levels[0]["total"], 155);
    int landings = 0;
    // The comparison yields a bool that adds 1 for a match, so this counts the landing records
    // among whatever else was traced.
    for (const auto& e : trace.Records("event")) landings += e["name"] == "OnDragonLand";
    EXPECT_EQ(landings, 1);
}

TEST_F(LevelCycleTest, StartButtonReportsAnnouncesThenReleasesTheRunner) {
    Storage::LevelTotal().Set(0);
    ASSERT_TRUE(FinishLoad());
    // The label counts from one: a saved total of 0 shows as level 1.
    EXPECT_EQ(ui->levelText->text, "LEVEL 1");
    EXPECT_TRUE(ui->beforeRunUI->activeSelf());
    EXPECT_TRUE(ui->dragToMoveButton->activeSelf());
    ui->CurrencyDuringFinishPanel->SetActive(true);  // still up from the last level's flight
    Storage::SetCurrencyMain(250);

    size_t analyticsWhenRaised = 0;
    bool lockedWhenRaised = false;
    // The handler samples both values during the raise, since afterwards the report is sent and
    // the runner is unlocked whatever the order was. It must see one report and a locked runner.
    const auto id = GMgr::OnRunStarted.Add([&] {
        analyticsWhenRaised = analytics.events.size();
        lockedWhenRaised = runner->MovementLocked;
    });
    analytics.events.clear();
    // Pressed the way content binds the start button.
    const ec::UiActions::Invoker* press = ec::UiActions::Find("UIMgr", "DragToMoveClicked");
    ASSERT_NE(press, nullptr);
    (*press)(*ui, nullptr);
    GMgr::OnRunStarted.Remove(id);

    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].status, ec::ProgressionStatus::Start);
    EXPECT_EQ(analytics.events[0].names, (Names{"world1", "stage1", "0"}));
    EXPECT_EQ(analyticsWhenRaised, 1u) << "the start is reported before the run is announced";
    EXPECT_TRUE(lockedWhenRaised) << "listeners see the runner still standing";
    EXPECT_FALSE(runner->MovementLocked);
    EXPECT_TRUE(gm->GameRunning());
    // The balance of 250 saved before the press is noted when the run starts.
    EXPECT_EQ(gm->BeforeRunCurrency(), 250);

    EXPECT_FALSE(ui->CurrencyDuringFinishPanel->activeSelf());
    EXPECT_FALSE(ui->dragToMoveButton->activeSelf());
    EXPECT_TRUE(ui->cashInHandCanvas->activeSelf());
    EXPECT_FALSE(ui->beforeRunUI->activeSelf());
    EXPECT_TRUE(ui->duringRunUI->activeSelf());

    const float z = runnerObject->transform().position().z;
    Step(4);
    EXPECT_GT(runnerObject->transform().position().z, z) << "the runner is off";
}

TEST_F(LevelCycleTest, PanelsFollowTheRunPhases) {
    ASSERT_TRUE(FinishLoad());
    ui->DragToMoveClicked();
    struct Phase {
        const char* name;
        void (*raise)(GMgr&);
        bool cashInHand, duringRun, afterRun, finishMoney;
    };
    // The rows form one sequence and depend on their order, because each lists the panels left by
    // its own step and those before it. The after-run panel opens at the merge, stays through the
    // launch and closes once the burning is over; the finish money opens at the launch and stays.
    // Lambdas without captures convert to the plain function pointer in Phase.
    const Phase phases[] = {
        {"finish line", [](GMgr&) { GMgr::OnFinishLine.Raise(); }, false, false, false, false},
        {"merge", [](GMgr&) { GMgr::OnMergeFinish.Raise(); }, false, false, true, false},
        {"launch", [](GMgr&) { GMgr::OnDragonLaunch.Raise(); }, false, false, true, true},
        {"burn over", [](GMgr& g) { g.OnDragonFinishedBurning(); }, false, false, false, true},
    };
    for (const Phase& p : phases) {
        p.raise(*gm);
        EXPECT_EQ(ui->cashInHandCanvas->activeSelf(), p.cashInHand) << p.name;
        EXPECT_EQ(ui->duringRunUI->activeSelf(), p.duringRun) << p.name;
        EXPECT_EQ(ui->afterRunUI->activeSelf(), p.afterRun) << p.name;
        EXPECT_EQ(ui->CurrencyDuringFinishPanel->activeSelf(), p.finishMoney) << p.name;
    }
    gm->LoadLevel();
    ASSERT_TRUE(FinishLoad());
    EXPECT_TRUE(ui->CurrencyDuringFinishPanel->activeSelf())
        << "finish money stays up until the next run";
    EXPECT_TRUE(ui->beforeRunUI->activeSelf());
    EXPECT_FALSE(ui->duringRunUI->activeSelf());
}

TEST_F(LevelCycleTest, DeveloperKeysCountALevelAndReload) {
    ASSERT_TRUE(FinishLoad());
    Key(ec::KeyCode::V);
    EXPECT_EQ(Storage::LevelTotal().Get(), 8);
    EXPECT_EQ(Storage::LevelAttempts().Get(), 1);
    events.clear();
    Key(ec::KeyCode::R);
    // Key steps two frames, one for the press and one for the release. The load needs about 0.46
    // s, so it must still be running here.
    EXPECT_TRUE(gm->LevelLoading());
    ASSERT_TRUE(FinishLoad());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level.rfind("L2", 0), 0u) << events[0].level;
}

TEST_F(LevelCycleTest, ManagerRemovedMidLoadStopsTheLoad) {
    // Five frames are about 0.08 s, well inside the first 0.3 s wait, so neither load event has
    // been raised yet.
    Step(5);
    ASSERT_TRUE(gm->LevelLoading());
    ec::Destroy(&gm->gameObject());
    // 60 frames are about 0.94 s, twice what the load would have needed, so a load that had
    // survived its manager would have shown up in events. The gm pointer must not be used after
    // this.
    Step(60);
    EXPECT_TRUE(events.empty()) << "no level is announced by a manager that is gone";
    EXPECT_EQ(GMgr::Instance(), nullptr);
}

// Loads no levels and builds no scene, so the managers created in the test are the only ones and
// the save holds just what each case writes.
class FreshInstallTest : public GameFlowFixture {};

TEST_F(FreshInstallTest, TheManagerMakesSureSkinZeroIsOwned) {
    struct Case {
        const char* name;
        bool ownsZero;
        int selected;
        int expectSelected;
    };
    for (const Case& c :
         {Case{"fresh install", false, 0, 0}, Case{"owns skin 0, wears 3", true, 3, 3},
          Case{"owns only skin 3", false, 3, 0}}) {
        store.DeleteAll();
        Storage::SkinHelmet().Unlocked.Set(0, c.ownsZero);
        Storage::SkinHelmet().Unlocked.Set(3, c.selected == 3);
        Storage::SkinHelmet().SetSelected(c.selected);
        ec::GameObject* go = Make("GMgr");
        go->AddComponent<GMgr>();
        // Checked before any frame is stepped, so the repair has to happen while the component is
        // being added.
        EXPECT_TRUE(Storage::SkinHelmet().Unlocked.Get(0)) << c.name;
        EXPECT_EQ(Storage::SkinHelmet().Selected(), c.expectSelected) << c.name;
        ec::Destroy(go);
        Step();
    }
}

TEST(AppMgrTest, OnlineUnlessThePlatformSaysTheNetworkIsUnreachable) {
    struct Case {
        ec::NetworkReachability reachability;
        bool online;
    };
    // Mobile data counts as online just like a local network; only NotReachable means offline.
    for (const Case& c : {Case{ec::NetworkReachability::NotReachable, false},
                          Case{ec::NetworkReachability::ReachableViaCarrierDataNetwork, true},
                          Case{ec::NetworkReachability::ReachableViaLocalAreaNetwork, true}}) {
        ec::Network::SetOverride(c.reachability);
        EXPECT_EQ(AppMgr::HasInternetConnection(), c.online) << static_cast<int>(c.reachability);
    }
    // The override is not tied to an object, so it would stay in force for later tests if it were
    // not cleared here.
    ec::Network::ClearOverride();
}

// Sets up a bare UIMgr with no panels or texts assigned and no game manager, so the keys tested
// here must work without them.
class HudTest : public GameFlowFixture {
protected:
    void SetUp() override { ui = Make("HUD")->AddComponent<UIMgr>(); }
};

TEST_F(HudTest, DeveloperKeysToggleTheTimeScaleAndAddMoney) {
    struct Case {
        float before, after;
    };
    for (const Case& c :
         {Case{1.f, 5.f}, Case{5.f, 1.f}, Case{1.005f, 5.f}, Case{0.98f, 1.f}, Case{2.f, 1.f}}) {
        ec::Time::SetTimeScale(c.before);
        Key(ec::KeyCode::T);
        EXPECT_FLOAT_EQ(ec::Time::timeScale(), c.after) << "from " << c.before;
    }
    Storage::SetCurrencyMain(7);
    Key(ec::KeyCode::E);
    EXPECT_EQ(Storage::CurrencyMain(), 50007);
    Key(ec::KeyCode::E);
    EXPECT_EQ(Storage::CurrencyMain(), 100007);
}

TEST_F(HudTest, MainCurrencyPanelShowsTheBalanceAndFollowsIt) {
    Storage::SetCurrencyMain(1234567);
    ec::Text* label = Make("Text")->AddComponent<ec::Text>();
    ec::GameObject* go = Make("CurrencyMain");
    go->SetActive(false);  // the label is wired before the panel wakes, as content does
    go->AddComponent<CurrencyMainPanel>()->text = label;
    go->SetActive(true);
    EXPECT_EQ(label->text, "1234567") << "plain decimal, no grouping or suffix";
    Storage::SetCurrencyMain(5);
    // No frame passes between the write and this check, so the label is updated by the balance
    // change itself and not by a per-frame refresh.
    EXPECT_EQ(label->text, "5");
    Key(ec::KeyCode::E);
    EXPECT_EQ(label->text, "50005");
    // The label sits on an object of its own and outlives the panel, so its text can still be read
    // to show that the write of 9 did not reach it.
    ec::Destroy(go);
    Step();
    Storage::SetCurrencyMain(9);  // a destroyed panel no longer listens
    EXPECT_EQ(label->text, "50005");
}

}  // namespace
