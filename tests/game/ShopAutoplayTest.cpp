// The autoplay bot in the skin shop and the settings, over ten levels of a fresh game: when the
// balance covers a roll, it opens the shop from the start screen, pays for a roll, taps the skin
// it won, closes the shop and starts the run; on the second start screen it switches the sound off
// and on in the settings. The trace holds each step and the game's own records of the skin
// unlocked and selected and of the switch.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TraceRecords.h"

namespace {

using ectest::Find;
using ectest::ParseLines;

using nlohmann::json;

TEST(ShopAutoplayTest, TheBotBuysASkinWearsItAndPlaysOn) {
    const auto r =
        ectest::RunEmberclutch("--headless --autoplay --fresh --levels 10 --seed 1 --trace -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(r.out);
    const size_t end = records.size();

    const size_t open = Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "shop"}});
    ASSERT_LT(open, end) << r.err;
    const size_t roll =
        Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "unlockSkin"}}, open);
    ASSERT_LT(roll, end);
    const int64_t price = records[roll]["price"].get<int64_t>();
    const size_t unlocked = Find(records, {{"kind", "skin"}, {"what", "unlocked"}}, roll);
    ASSERT_LT(unlocked, end);
    EXPECT_EQ(records[unlocked]["price"], price);
    const int index = records[unlocked]["index"].get<int>();
    EXPECT_GT(index, 0) << "skin 0 is the one a new game wears";
    EXPECT_NEAR(records[unlocked]["time"].get<double>() - records[roll]["time"].get<double>(), 2.39,
                0.05)
        << "the roll lands 2.39 s after the press";

    const size_t chose =
        Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "skin"}}, unlocked);
    const size_t selected =
        Find(records, {{"kind", "skin"}, {"what", "selected"}, {"by", "tap"}}, chose);
    ASSERT_LT(selected, end);
    EXPECT_EQ(records[selected]["index"], index) << "the bot wears the skin it won";
    const size_t close =
        Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "closeShop"}}, selected);
    ASSERT_LT(close, end);
    EXPECT_LT(Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, close), end)
        << "the next run starts after the shop";
    EXPECT_EQ(Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, open),
              Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, close))
        << "no run started while the shop was open";

    // The settings: gear, sound off, sound on, close, each tap doing what it says.
    const size_t gear =
        Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "settings"}});
    ASSERT_LT(gear, end) << r.err;
    const size_t off = Find(records, {{"kind", "setting"}, {"name", "sound"}, {"on", false}}, gear);
    const size_t on = Find(records, {{"kind", "setting"}, {"name", "sound"}, {"on", true}}, off);
    const size_t closed =
        Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "closeSettings"}}, on);
    ASSERT_LT(closed, end);
    EXPECT_EQ(Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, gear),
              Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, closed))
        << "no run started while the settings were open";
    EXPECT_NE(r.err.find("switched the sound 2 times"), std::string::npos) << r.err;

    EXPECT_NE(r.err.find("Levels completed: 10 of 10"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("chose"), std::string::npos) << r.err;
}

}  // namespace
