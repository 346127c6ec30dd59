// The device clock jumping back and forth by days between and during sessions: the offline award
// is paid once per 30 minutes on the clock however it jumps, and the saved timer neither crashes
// nor comes back once it has finished.

#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "game/PersistenceFixtures.h"
#include "game/UiFixture.h"
#include "game/persistence/OfflineEarnings.h"
#include "game/persistence/Storage.h"
#include "game/persistence/TimeManager.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/OfflineEarningsDialog.h"

namespace {

using Corvex::PersistenceStorage::DateTime;
using Corvex::PersistenceStorage::SavedTimerProperty;
using Corvex::PersistenceStorage::TimeData;
using Corvex::PersistenceStorage::TimeSpan;

constexpr int64_t kMinute = TimeSpan::kTicksPerMinute;
constexpr int64_t kDay = TimeSpan::kTicksPerDay;

class ClockJumpOfflineEarnings : public uitest::ClockedDialogs {};

TEST_F(ClockJumpOfflineEarnings, PaysOncePerThirtyMinutesOnTheClockHoweverItJumps) {
    Storage::SetPlayerEggLevel(0.16f);  // 400 an award
    struct Step {
        const char* what;
        int64_t moveBy;  // ticks, from the previous step's clock
        bool awards;
    };
    const Step steps[] = {
        {"the first launch", 0, true},
        {"three days on", 3 * kDay, true},
        {"relaunched at once", 0, false},
        {"set back three days", -3 * kDay, false},
        {"set back a month more", -30 * kDay, false},
        {"forward again to the last award", 33 * kDay, false},
        {"31 minutes after it", 31 * kMinute, true},
        {"a year on, then relaunched twice", 365 * kDay, true},
        {"the same moment", 0, false},
        {"set back to 1970", DateTime::FromCivil(1970, 1, 1, 0, 0, 0).ticks, false},
        {"the year 9000", DateTime::FromCivil(9000, 1, 1, 0, 0, 0).ticks, true},
    };
    int awards = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The two absolute moments are given as such.
        if (s.moveBy > 100 * 365 * kDay)
            clockTicks = s.moveBy;
        else
            clockTicks += s.moveBy;
        OfflineEarningsDialog* d = OfflineEarnings::Check(true, false);
        ASSERT_EQ(d != nullptr, s.awards);
        if (!d) continue;
        ++awards;
        EXPECT_EQ(d->AmountToAdd(), 400);
        EXPECT_EQ(Storage::PreviousOfflineEarningsTime().Get().ticks, TimeManager::TimeNow().ticks);
        d->OnCollectClicked();
        Seconds(1.5f);
        EXPECT_EQ(Storage::CurrencyMain(), 400 * awards) << "each award is paid once";
    }
    EXPECT_EQ(awards, 5);
}

// A new installation with a clock the test moves by hand, relaunched as the steps say.
class ClockJumpTimer : public persisttest::HandClockTimer {};

TEST_F(ClockJumpTimer, RunsOutOnceAndStaysFinishedWhenTheClockGoesBack) {
    {
        SavedTimerProperty& timer = Launch();
        TimeData hour(1, 0, 0);
        timer.Start(hour);
        Frames(8);
        EXPECT_EQ(timer.TimerString(), "00:59:58");
    }
    // Set back three days: the timer has all that time again to run, and shows it.
    utcNow -= 3 * kDay;
    {
        SavedTimerProperty& timer = Launch();
        EXPECT_TRUE(timer.EnabledCache);
        Frames(8);
        EXPECT_EQ(timer.TimerString(), "72:59:58");
    }
    // Six days on: it ran out while the game was closed and finishes in the first frames.
    utcNow += 6 * kDay;
    {
        SavedTimerProperty& timer = Launch();
        std::vector<bool> states;
        timer.OnStateChanged.Add([&](bool on) { states.push_back(on); });
        Frames(4);
        EXPECT_EQ(states, (std::vector<bool>{true, false}));
        EXPECT_EQ(timer.TimerString(), TimeManager::ZEROES_TEXT);
    }
    // Back again before its end: a finished timer stays finished.
    utcNow -= 6 * kDay;
    {
        SavedTimerProperty& timer = Launch();
        EXPECT_FALSE(timer.IsEnabled());
        EXPECT_FALSE(timer.EnabledCache);
        int shown = 0;
        timer.OnVisualTimeChange.Add([&](const std::string&) { ++shown; });
        Frames(8);
        EXPECT_EQ(shown, 0);
    }
}

}  // namespace
