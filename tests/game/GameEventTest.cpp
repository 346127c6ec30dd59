// Game events: raised only when someone listens, traced whenever the game reaches them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "engine/core/Event.h"
#include "engine/core/Trace.h"
#include "game/core/GameEvent.h"

namespace {

// Subscribes recording handlers to local events, passes the events to RaiseGameEvent and reads the
// trace file back to compare what was written with what ran. A removed subscription leaves the
// first event empty, so its raise yields a record with a count of 0 and no call. The second test
// repeats a raise with no trace open, which shows that calling handlers does not depend on
// tracing.
TEST(GameEventTest, EveryRaisePointIsTracedWithItsSubscriberCountButOnlyListenedEventsAreRaised) {
    flowtest::ScopedTrace trace;
    ec::Event<> nobody, two;
    std::vector<std::string> calls;
    size_t tracedBeforeHandler = 0;
    const auto first = two.Add([&] {
        calls.push_back("first");
        // Runs in the first OnRunStarted raise alone, since the handler is removed before the
        // second. It finds 2 records: the OnAfterLevelLoaded one and its own.
        tracedBeforeHandler = trace.Records("event").size();
    });
    two.Add([&] { calls.push_back("second"); });
    const auto gone = nobody.Add([&] { calls.push_back("removed"); });
    nobody.Remove(gone);

    RaiseGameEvent(nobody, "OnAfterLevelLoaded");
    EXPECT_TRUE(calls.empty()) << "an event without subscribers is not raised";
    RaiseGameEvent(two, "OnRunStarted");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    two.Remove(first);
    RaiseGameEvent(two, "OnRunStarted");

    const auto events = trace.Records("event");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "OnAfterLevelLoaded");
    EXPECT_EQ(events[0]["subscribers"], 0);
    EXPECT_EQ(events[1]["name"], "OnRunStarted");
    EXPECT_EQ(events[1]["subscribers"], 2);
    EXPECT_EQ(events[2]["subscribers"], 1) << "a removed handler is not counted";
    EXPECT_EQ(tracedBeforeHandler, 2u) << "the record is written before the handlers run";
}

TEST(GameEventTest, WithoutATraceTheEventIsStillRaised) {
    ASSERT_FALSE(ec::Trace::IsOpen());
    ec::Event<> event;
    int calls = 0;
    event.Add([&] { ++calls; });
    RaiseGameEvent(event, "OnLevelLoaded");
    EXPECT_EQ(calls, 1);
}

}  // namespace
