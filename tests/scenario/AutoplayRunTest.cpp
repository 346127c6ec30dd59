// The autoplay bot end to end, on the shipped main scene: it presses the start button through
// the UI, steers the runner through the input layer on desktop and in phone mode, plays each
// shipped level to the end of its track, and what it plays is recorded and replays like any
// other input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"
#include "support/TraceRecords.h"

namespace {

using ectest::Find;
using ectest::ParseLines;

using nlohmann::json;

struct Platform {
    const char* name;
    const char* args;
};
void PrintTo(const Platform& p, std::ostream* os) {
    *os << p.name;
}

class AutoplayRunTest : public ::testing::TestWithParam<Platform> {};

TEST_P(AutoplayRunTest, PressesStartThenWeavesTheRunnerInsideItsRange) {
    const auto r = ectest::RunEmberclutch(
        std::string("--autoplay --headless --seconds 20 --trace - --fresh --seed 3 ") +
        GetParam().args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(r.out);

    // The run starts the way a player starts it, in this order.
    const size_t scene = Find(records, {{"kind", "scene"}, {"name", "Corvex_MainScene"}});
    const size_t loaded = Find(records, {{"kind", "event"}, {"name", "OnLevelLoaded"}}, scene);
    const size_t start = Find(
        records,
        {{"kind", "analytics"}, {"status", "Start"}, {"progression", {"world1", "stage1", "0"}}},
        loaded);
    const size_t running = Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, start);
    ASSERT_LT(running, records.size()) << r.out;
    // The press is what started it: the run begins in the frame the finger went down.
    const size_t press =
        Find(records, {{"kind", "autoplay"}, {"action", "down"}, {"for", "start"}}, loaded);
    ASSERT_LT(press, records.size());
    EXPECT_EQ(records[press]["frame"], records[running]["frame"]);

    const size_t at = Find(records, {{"kind", "autoplay"}, {"action", "summary"}});
    ASSERT_LT(at, records.size()) << r.out;
    const json& s = records[at];
    const double width = s["clampingWidth"].get<double>();
    EXPECT_GT(s["runnerZ"].get<double>(), 100.0) << "the runner ran forward";
    EXPECT_LT(s["minX"].get<double>(), -0.5 * width) << "it weaved to the left";
    EXPECT_GT(s["maxX"].get<double>(), 0.5 * width) << "and to the right";
    EXPECT_LE(std::max(-s["minX"].get<double>(), s["maxX"].get<double>()), width + 1e-3);
    // Several touch-downs away from where the runner stands, and never a jump: the runner took a
    // new offset each time and then went exactly where the drag put it.
    EXPECT_GE(s["touchDowns"].get<int>(), 4);
    EXPECT_LT(s["maxSteerError"].get<double>(), 1e-3);
    EXPECT_NE(r.err.find("Autoplay: pressed start at"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Platforms, AutoplayRunTest,
                         ::testing::Values(Platform{"desktop", ""},
                                           Platform{"phone", "--platform android"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Everything but the bot's own records and the log.
std::vector<json> GameRecords(const std::string& trace) {
    std::vector<json> out;
    for (auto& rec : ParseLines(trace))
        if (rec["kind"] != "log" && rec["kind"] != "autoplay") out.push_back(rec);
    return out;
}

TEST(AutoplayRecordingTest, WhatTheBotPlaysReplaysFrameForFrame) {
    ectest::TempFolder dir;
    const std::string recording = (dir.path() / "bot.json").string();
    const std::string run = "--headless --seconds 5 --trace - --fresh --seed 3 ";
    const auto played = ectest::RunEmberclutch(run + "--autoplay --record '" + recording + "'");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const auto replayed = ectest::RunEmberclutch(run + "--input '" + recording + "'");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;

    const auto a = GameRecords(played.out), b = GameRecords(replayed.out);
    EXPECT_LT(Find(a, {{"kind", "event"}, {"name", "OnRunStarted"}}), a.size());
    EXPECT_EQ(a, b);
    EXPECT_EQ(replayed.err.find("Autoplay:"), std::string::npos) << "the replay has no bot";
}

// Each shipped level, played by the bot from its start to the landing of its dragon: the level is
// the one the save's level count picks (level_total mod 3).
class AutoplayLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayLevelTest, GathersEggsThroughGatesToTheEndOfTheTrackAndTheTallyFollowsTheEggs) {
    ectest::TempFolder dir;
    const std::string save = (dir.path() / "save.db").string();
    const auto set = ectest::RunEmberclutch("save set level_total int " +
                                            std::to_string(GetParam()) + " --save '" + save + "'");
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const auto r = ectest::RunEmberclutch(
        "--headless --autoplay --levels 1 --trace - --seed 5 --save '" + save + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(r.out);

    const size_t end = Find(records, {{"kind", "autoplay"}, {"action", "trackEnd"}});
    ASSERT_LT(end, records.size()) << "the bot never carried the train past the end of the track\n"
                                   << r.err;
    const json& e = records[end];

    // The money as the trace tells it, record by record, up to the end of the track: a pick-up
    // brings the egg's money (the scene's egg worth, plus what a thrown-off egg kept), a gate pays
    // its amount, an egg leaving the train takes its money with it, a sale pays what it shows and a
    // break costs its amount.
    constexpr int64_t kEggWorth = 10;  // EggController.eggWorth in the main scene
    int64_t ledger = 0, saleAmounts = 0, breakCosts = 0;
    int pickups = 0, removals = 0;
    std::set<std::string> gateTypes;
    for (size_t i = 0; i < end; ++i) {
        const json& rec = records[i];
        const std::string kind = rec["kind"];
        if (kind == "egg" && rec["what"] == "pickup") {
            EXPECT_GE(rec["money"].get<int64_t>(), kEggWorth);
            ledger += rec["money"].get<int64_t>();
            ++pickups;
        } else if (kind == "egg" && rec["what"] == "removed") {
            ledger -= rec["money"].get<int64_t>();
            ++removals;
        } else if (kind == "gate") {
            ledger += rec["amount"].get<int64_t>();
            gateTypes.insert(rec["type"].get<std::string>());
        } else if (kind == "sold") {
            // The sale shows the sold egg's money (just taken off with its removal) plus the worth.
            ledger += rec["amount"].get<int64_t>();
            saleAmounts += rec["amount"].get<int64_t>();
            gateTypes.insert("Sell");
        } else if (kind == "broken") {
            ledger -= rec["amount"].get<int64_t>();
            breakCosts += rec["amount"].get<int64_t>();
        }
    }

    EXPECT_GE(pickups, 10) << "it picked up eggs";
    EXPECT_GE(gateTypes.size(), 4u) << "through gates of several types";
    EXPECT_GE(e["eggsCarried"].get<int>(), 5) << "and carried a train to the end";
    // What the bot counted agrees with the train's own records.
    EXPECT_EQ(e["eggsPickedUp"].get<int>(), pickups);
    EXPECT_EQ(e["eggsLost"].get<int>(), removals);
    EXPECT_EQ(e["eggsCarried"].get<int>(), 1 + pickups - removals);
    // The tally is the eggs' money: what the carried eggs hold, plus the amounts sold, less what
    // breaks cost; and every change of it is in the trace.
    const int64_t tally = e["tally"].get<int64_t>();
    EXPECT_GT(tally, 0);
    EXPECT_EQ(tally, e["trainMoney"].get<int64_t>() + saleAmounts - breakCosts);
    EXPECT_EQ(tally, ledger);
    EXPECT_NE(r.err.find("carried " + std::to_string(e["eggsCarried"].get<int>()) +
                         " to the end of the track"),
              std::string::npos)
        << r.err;

    // Then the finish, phase by phase in this order: the eggs merge, the bot launches the dragon
    // through the launch button, the dragon flies and lands 1 s after its burn ends.
    size_t at = end;
    double burnAt = 0.0;
    for (const char* phase : {"OnRunnerEnd", "OnFinishLine", "OnMergeFinish", "OnDragonLaunch",
                              "OnDragonFinishedBurn", "OnDragonLand"}) {
        const size_t next = Find(records, {{"kind", "event"}, {"name", phase}});
        ASSERT_LT(next, records.size()) << phase << " never came\n" << r.err;
        const std::string name = phase;
        if (name != "OnRunnerEnd") {
            EXPECT_GT(next, at) << phase << " out of order";
        }
        at = next;
        if (name == "OnDragonFinishedBurn") burnAt = records[next]["time"];
        if (name == "OnDragonLand") {
            EXPECT_NEAR(records[next]["time"].get<double>() - burnAt, 1.0, 1.5 / 60.0);
        }
    }
    const size_t tap = Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "launch"}});
    EXPECT_LT(tap, Find(records, {{"kind", "event"}, {"name", "OnDragonLaunch"}}))
        << "the bot pressed the launch button";
    const size_t level = Find(records, {{"kind", "level"}});
    ASSERT_LT(level, records.size());
    const json& l = records[level];
    EXPECT_EQ(l["level"], GetParam() + 1) << "the level count went up by one";
    // What changed the tally after the end of the runner stretch (amber eggs thrown off at the
    // end-of-run trigger) is in the trace too.
    int64_t after = 0;
    for (size_t i = end; i < level; ++i) {
        const json& rec = records[i];
        if (rec["kind"] == "egg" && rec["what"] == "removed") after -= rec["money"].get<int64_t>();
        if (rec["kind"] == "egg" && rec["what"] == "pickup") after += rec["money"].get<int64_t>();
        if (rec["kind"] == "gate" || rec["kind"] == "sold") after += rec["amount"].get<int64_t>();
        if (rec["kind"] == "broken") after -= rec["amount"].get<int64_t>();
    }
    EXPECT_EQ(l["run"].get<int64_t>(), tally + after) << "the run money is what the train brought";
    EXPECT_EQ(l["total"].get<int64_t>(), l["run"].get<int64_t>() + l["finish"].get<int64_t>());
    EXPECT_GT(l["finish"].get<int64_t>(), 0) << "the fire burned scenery for coins";
    EXPECT_GE(l["eggsMerged"].get<int>(), 1);
    EXPECT_GE(l["flightTime"].get<double>(), 2.0);
    const size_t complete = Find(records, {{"kind", "analytics"}, {"status", "Complete"}});
    ASSERT_LT(complete, records.size());
    EXPECT_EQ(records[complete]["progression"][2], std::to_string(GetParam() + 1))
        << "the completion event carries the new level number";
    EXPECT_NE(r.err.find("Levels completed: 1 of 1"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AutoplayLevelTest, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "Level_0" + std::to_string(p.param + 1); });

TEST(AutoplayCommandLineTest, TheBotAndAScriptCannotShareTheInput) {
    const auto r = ectest::RunEmberclutch("--autoplay --input any.json --headless --seconds 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--autoplay and --input"), std::string::npos) << r.err;
}

}  // namespace

// Between runs the bot spends the balance on the start screen's upgrades: every tap on an upgrade
// buys it at its price (the balance changes), and each run starts only once neither upgrade is
// affordable any more. The balance is followed from the trace: claims pay the level's total on
// top of the balance at the run's start, purchases take their price.
TEST(AutoplayUpgradeTest, BuysEveryAffordableUpgradeBeforeEachStart) {
    const auto r =
        ectest::RunEmberclutch("--headless --autoplay --levels 4 --fresh --seed 4 --trace -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int64_t balance = 0;
    int bought[2] = {0, 0};  // egg level, offline earnings
    int taps = 0, runs = 0;
    bool awaitingPurchase = false;
    for (const json& rec : ParseLines(r.out)) {
        if (rec["kind"] == "level") balance += rec["total"].get<int64_t>();
        if (rec["kind"] == "event" && rec["name"] == "OnCurrencyMainChanged")
            awaitingPurchase = false;
        if (rec["kind"] == "event" && rec["name"] == "OnRunStarted") {
            SCOPED_TRACE(runs);
            EXPECT_FALSE(awaitingPurchase);
            EXPECT_LT(balance, 200 * (std::min(bought[0], bought[1]) + 1))
                << "the run started with an upgrade still affordable";
            ++runs;
        }
        if (rec["kind"] != "autoplay" || rec["action"] != "tap") continue;
        // A shop roll spends coins too (the bot shops first on some start screens).
        if (rec["for"] == "unlockSkin") balance -= rec["price"].get<int64_t>();
        const bool eggs = rec["for"] == "eggLevel";
        if (!eggs && rec["for"] != "offlineEarnings") continue;
        SCOPED_TRACE(rec.dump());
        EXPECT_FALSE(awaitingPurchase) << "the tap before bought nothing";
        const int64_t price = rec["price"].get<int64_t>();
        EXPECT_EQ(price, 200 * (bought[eggs ? 0 : 1] + 1));
        EXPECT_LE(price, balance);
        balance -= price;
        ++bought[eggs ? 0 : 1];
        ++taps;
        awaitingPurchase = true;
    }
    EXPECT_EQ(runs, 4);
    EXPECT_GT(bought[0], 0);
    EXPECT_GT(bought[1], 0);
    EXPECT_NE(r.err.find("bought " + std::to_string(taps) + " upgrade"), std::string::npos)
        << r.err;
}

// A relaunch with an egg level and no offline award yet: the offline-earnings dialog opens over
// the start screen; the bot collects it through its button and plays the level.
TEST(AutoplayOfflineTest, CollectsTheOfflineEarningsOnARelaunchAndPlaysOn) {
    ectest::TempFolder dir;
    const std::string save = " --save '" + (dir.path() / "save.db").string() + "'";
    ASSERT_EQ(ectest::RunEmberclutch("save set player_egg_level float 0.24" + save).exitCode, 0);
    const auto r =
        ectest::RunEmberclutch("--headless --autoplay --levels 1 --seed 2 --trace -" + save);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(r.out);
    const size_t collect =
        Find(records, {{"kind", "autoplay"}, {"action", "tap"}, {"for", "offlineCollect"}});
    ASSERT_LT(collect, records.size()) << "the dialog was collected\n" << r.err;
    EXPECT_LT(collect, Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}));
    EXPECT_NE(r.err.find("Levels completed: 1 of 1"), std::string::npos) << r.err;
}
