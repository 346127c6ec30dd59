// A whole level of the shipped main scene played by the autoplay bot, from the start button to
// the claim on the level-completed dialog, twice: in the second play no steady frame (one that
// creates no object) of the phases checked here allocates. The first play warms every pool and
// buffer; a frame that creates objects (a pop-up's first use, the hatched dragon) is an event of
// its own and is not counted. Shares the counting operator new of the other tests in this folder.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "support/AllocationCounter.h"
#include "support/GameHarness.h"
#include "support/RunUnderWay.h"

namespace {

enum Phase { kRunner, kFinish, kFlight, kResult, kPhases };
constexpr const char* kPhaseNames[kPhases] = {"runner", "finish", "flight", "result"};

struct LevelPlay {
    int64_t steadyAllocations[kPhases] = {};
    int steadyFrames[kPhases] = {};
    bool claimed = false;
    std::string sites;  // of the checked phase
};

class WholeLevelFrames : public ::testing::Test {
protected:
    ectest::GameHarness game;
    AutoplayBot bot;
    int phase = kRunner;
    ec::Event<>::Id launched{}, landed{};

    void SetUp() override {
        Storage::LevelTotal().Set(0);
        ASSERT_TRUE(game.Start("Corvex_MainScene")) << game.contentErrors();
        bot.Attach(*game.engine->GetSubsystem<ec::InputSystem>());
        launched = GMgr::OnDragonLaunch.Add([this] { phase = kFlight; });
        // The level just won counts as completed; setting the total back makes the next load
        // play the same level again.
        landed = GMgr::OnDragonLand.Add([this] {
            phase = kResult;
            Storage::LevelTotal().Set(0);
        });
    }
    void TearDown() override {
        GMgr::OnDragonLaunch.Remove(launched);
        GMgr::OnDragonLand.Remove(landed);
    }

    bool WaitForRun() { return game.RunUntil(ectest::RunUnderWay, 60.f); }

    // One play of the level from the run's first frame to the claim; with `sites`, where the
    // steady frames of the checked phases allocated.
    LevelPlay Play(bool sites, int checked) {
        LevelPlay play;
        phase = kRunner;
        std::optional<ectest::AllocationSites> where;
        if (sites) {
            where.emplace();
            where->record(false);
        }
        const auto limit = static_cast<int64_t>(300.f / ectest::GameHarness::kDt);
        for (int64_t f = 0; f <= limit; ++f) {
            const GMgr* gm = GMgr::Instance();
            if (phase == kRunner && gm && gm->endOfRunner) phase = kFinish;
            const int counted = phase;
            const bool recording = where && counted == checked;
            if (recording) {
                where->mark();
                where->record(true);
            }
            const int32_t created = ec::Object::CreatedCount();
            const ectest::AllocationScope allocated;
            game.Frame();
            const int64_t count = allocated.count();
            const bool steady = ec::Object::CreatedCount() == created;
            if (recording) {
                where->record(false);
                if (!steady) where->rollback();
            }
            if (steady) {
                play.steadyAllocations[counted] += count;
                ++play.steadyFrames[counted];
            }
            if (phase == kResult && gm && gm->LevelLoading()) {
                play.claimed = true;
                break;
            }
        }
        if (where) play.sites = where->report(8);
        return play;
    }
};

// Each phase is checked in a play of its own, so that the call stacks a failure prints are that
// phase's: the runner (pick-ups, gate passes, amber breaking, hover waves), the finish (run-out,
// merge, hatch and launch meter), the flight and the result dialog (counters, coin burst, claim).
class WholeLevelPhaseFrames : public WholeLevelFrames,
                              public ::testing::WithParamInterface<Phase> {};

TEST_P(WholeLevelPhaseFrames, SteadyFramesOfASecondPlayAllocateNothing) {
    const Phase checked = GetParam();
    ASSERT_TRUE(WaitForRun()) << "the bot never started a run";
    const LevelPlay warm = Play(false, checked);
    ASSERT_TRUE(warm.claimed) << "the first play was not claimed within 5 minutes of game time";
    ASSERT_TRUE(WaitForRun()) << "the second run never started";
    const LevelPlay play = Play(true, checked);
    ASSERT_TRUE(play.claimed) << "the second play was not claimed within 5 minutes of game time";

    for (int p = 0; p < kPhases; ++p)
        EXPECT_GT(play.steadyFrames[p], 10) << kPhaseNames[p] << " phase hardly ran";
    EXPECT_EQ(play.steadyAllocations[checked], 0)
        << "in the " << kPhaseNames[checked] << " phase's steady frames:\n"
        << play.sites;
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, WholeLevelPhaseFrames,
                         ::testing::Values(kRunner, kFinish, kFlight, kResult),
                         [](const ::testing::TestParamInfo<Phase>& param) {
                             return std::string(kPhaseNames[param.param]);
                         });

}  // namespace
