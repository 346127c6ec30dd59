// The autoplay bot end to end, on the shipped main scene: it presses the start button through
// the UI, steers the runner through the input layer on desktop and in phone mode, and what it
// plays is recorded and replays like any other input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"

namespace {

using nlohmann::json;

std::vector<json> ParseLines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(json::parse(line));  // throws (and fails the test) on a bad line
    return lines;
}

// Index of the first record at or after `from` that has every field of `want`; records.size() if none.
size_t Find(const std::vector<json>& records, const json& want, size_t from = 0) {
    for (size_t i = from; i < records.size(); ++i) {
        bool all = true;
        for (const auto& [key, value] : want.items()) all = all && records[i].contains(key) && records[i][key] == value;
        if (all) return i;
    }
    return records.size();
}

struct Platform {
    const char* name;
    const char* args;
};
void PrintTo(const Platform& p, std::ostream* os) { *os << p.name; }

class AutoplayRunTest : public ::testing::TestWithParam<Platform> {};

TEST_P(AutoplayRunTest, PressesStartThenWeavesTheRunnerInsideItsRange) {
    const auto r = ectest::RunEmberclutch(std::string("--autoplay --headless --seconds 20 --trace - --fresh --seed 3 ") +
                                          GetParam().args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(r.out);

    // The run starts the way a player starts it, in this order.
    const size_t scene = Find(records, {{"kind", "scene"}, {"name", "Corvex_MainScene"}});
    const size_t loaded = Find(records, {{"kind", "event"}, {"name", "OnLevelLoaded"}}, scene);
    const size_t start = Find(records,
                              {{"kind", "analytics"}, {"status", "Start"}, {"progression", {"world1", "stage1", "0"}}},
                              loaded);
    const size_t running = Find(records, {{"kind", "event"}, {"name", "OnRunStarted"}}, start);
    ASSERT_LT(running, records.size()) << r.out;
    // The press is what started it: the run begins in the frame the finger went down.
    const size_t press = Find(records, {{"kind", "autoplay"}, {"action", "down"}, {"for", "start"}}, loaded);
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
                         ::testing::Values(Platform{"desktop", ""}, Platform{"phone", "--platform android"}),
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

TEST(AutoplayCommandLineTest, TheBotAndAScriptCannotShareTheInput) {
    const auto r = ectest::RunEmberclutch("--autoplay --input any.json --headless --seconds 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--autoplay and --input"), std::string::npos) << r.err;
}

}  // namespace
