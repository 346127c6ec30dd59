#include <gtest/gtest.h>

#include <memory>

#include "PersistenceFixtures.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "game/persistence/TimeManager.h"

using namespace Corvex::PersistenceStorage;
using persisttest::ScopedTimeZone;

namespace {

constexpr int64_t kSecond = TimeSpan::kTicksPerSecond;

// The half second past 10:00 shows where whole seconds are cut off.
class Timers : public persisttest::HandClockTimer {
protected:
    Timers() { utcNow += kSecond / 2; }
};

TEST_F(Timers, ANewInstallationHasAStoppedTimerAndLogsOneDateFailure) {
    SavedTimerProperty& timer = Launch();
    EXPECT_EQ(log.CountContaining("SavedTimerProperty_FinishTime_Timed_Prop_Potion"), 1);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_FALSE(timer.EnabledCache);
    EXPECT_TRUE(timer.FinishedCache);
    int changes = 0;
    timer.OnVisualTimeChange.Add([&](const std::string&) { ++changes; });
    Frames(12);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(timer.TimerString(), "");
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(Timers, StartingCountsDownOnceASecondInWholeSeconds) {
    SavedTimerProperty& timer = Launch();
    std::vector<bool> states;
    std::vector<std::string> shown;
    timer.OnStateChanged.Add([&](bool on) { states.push_back(on); });
    timer.OnVisualTimeChange.Add([&](const std::string& s) { shown.push_back(s); });

    TimeData duration(0, 1, 30);
    timer.Start(duration);
    EXPECT_EQ(timer.GetFinishDate(), TimeManager::TimeNow() + TimeSpan{90 * kSecond});
    EXPECT_EQ(store.GetInt("SavedTimerProperty_Enabled_Timed_Prop_Potion", -1), 1);
    EXPECT_LT(store.GetString("SavedTimerProperty_FinishTime_Timed_Prop_Potion").front(),
              '0');  // a local date
    EXPECT_EQ(states, std::vector<bool>{true});

    Frames(8);  // 2 s of game time at 4 frames a second: ticks at 0.25 s and 1.5 s
    EXPECT_EQ(shown, (std::vector<std::string>{"00:01:29", "00:01:28"}));
    // 0.7 s of wall time later the remaining time is 87.3 s less a tick: shown as 86.
    utcNow += 7 * kSecond / 10 + kSecond;
    timer.RecalculateVisualTimer();
    Frames(4);
    EXPECT_EQ(shown.back(), "00:01:27");
}

TEST_F(Timers, StartingARunningTimerAddsItsWholeRemainingTimeButNotItsFraction) {
    struct Case {
        const char* name;
        TimeData first;
        TimeData expected;  // after adding 1 h to what is left 0.3 s after the first start
    } cases[] = {
        {"within a day", {2, 10, 0}, {3, 10, 0}},
        {"more than a day left: the days carry over too", {26, 3, 0}, {27, 3, 0}},
        {"several days", {73, 0, 30}, {74, 0, 30}},
    };
    SavedTimerProperty& timer = Launch();
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer.Finish();
        timer.Start(c.first);
        utcNow -= 3 * kSecond / 10;  // 0.3 s earlier: the first duration and 0.3 s are left
        TimeData more(1, 0, 0);
        timer.Start(more);
        EXPECT_EQ(more.hours, c.expected.hours);
        EXPECT_EQ(more.minutes, c.expected.minutes);
        EXPECT_EQ(more.seconds, c.expected.seconds);
        EXPECT_EQ(timer.GetFinishTime(),
                  TimeSpan::FromHms(c.expected.hours, c.expected.minutes, c.expected.seconds));
    }
}

TEST_F(Timers, LongTimersShowTheirTotalHours) {
    SavedTimerProperty& timer = Launch();
    TimeData duration(30, 0, 6);
    timer.Start(duration);
    Frames(1);
    EXPECT_EQ(timer.TimerString(), "30:00:05");
    timer.Finish();
    TimeData huge(250, 0, 1);
    timer.Start(huge);
    Frames(5);  // the next tick comes after 1.25 s of game time
    EXPECT_EQ(timer.TimerString(), "250:00:00");
}

TEST_F(Timers, ReachingZeroShowsZeroesAndFinishesInTheSameTick) {
    SavedTimerProperty& timer = Launch();
    TimeData duration(0, 0, 10);
    timer.Start(duration);
    std::vector<bool> states;
    timer.OnStateChanged.Add([&](bool on) { states.push_back(on); });
    timer.visualTimer = TimeSpan{kSecond};
    Frames(1);
    EXPECT_EQ(timer.TimerString(), TimeManager::ZEROES_TEXT);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_FALSE(timer.EnabledCache);
    EXPECT_TRUE(timer.FinishedCache);
    // The manager's first activation reports the stored state, then the tick finishes the timer.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    Frames(8);  // stopped: no more ticks
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(Timers, KeepsRunningWhileTheGameIsClosed) {
    {
        SavedTimerProperty& timer = Launch();
        TimeData duration(48, 0, 0);
        timer.Start(duration);
    }
    // Relaunched a day later: still running, a day left.
    utcNow += TimeSpan::kTicksPerDay;
    SavedTimerProperty& running = Launch();
    EXPECT_TRUE(running.EnabledCache);
    EXPECT_EQ(running.visualTimer, TimeSpan{TimeSpan::kTicksPerDay});

    // Relaunched three days on: it ran out while closed, shows as started at first and finishes
    // in the first frame.
    utcNow += 2 * TimeSpan::kTicksPerDay;
    SavedTimerProperty& late = Launch();
    EXPECT_LT(late.GetFinishTime().ticks, 0);
    std::vector<bool> states;
    late.OnStateChanged.Add([&](bool on) { states.push_back(on); });
    Frames(1);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(late.IsEnabled());
    EXPECT_EQ(late.TimerString(), TimeManager::ZEROES_TEXT);
}

TEST_F(Timers, TimeNowIsLocalUnderTheZoneInForce) {
    utcNow = DateTime::FromCivil(2026, 7, 1, 16, 0, 0).ticks;
    EXPECT_EQ(TimeManager::TimeNow(), (DateTime{utcNow, DateTimeKind::Local}));
    {
        ScopedTimeZone eastern("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(TimeManager::TimeNow(),
                  DateTime::FromCivil(2026, 7, 1, 12, 0, 0, DateTimeKind::Local));
        utcNow = DateTime::FromCivil(2026, 12, 1, 16, 0, 0).ticks;
        EXPECT_EQ(TimeManager::TimeNow(),
                  DateTime::FromCivil(2026, 12, 1, 11, 0, 0, DateTimeKind::Local));
    }
    TimeManager::SetClock({});
    const int64_t device = TimeManager::DeviceUtcTicks();
    EXPECT_GT(device, DateTime::FromCivil(2024, 1, 1, 0, 0, 0).ticks);
}

TEST(TimeDataText, ShowsPlainNumbers) {
    EXPECT_EQ(TimeData().ToString(), "TimeData: 0:0:0");
    EXPECT_EQ(TimeData(1, 2, 30).ToString(), "TimeData: 1:2:30");
}

}  // namespace
