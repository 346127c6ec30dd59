// The executable end to end: the headless run and its trace, the content check and the command
// line's answers to bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"
#include "support/TraceRecords.h"

namespace {

using ectest::ParseLines;

// With "-" the trace takes standard output, so the closing summary is looked for in the error
// output and every output line can be parsed as a record.
TEST(HeadlessRunTest, RunsTheSceneChainAndWritesATrace) {
    const auto r = ectest::RunEmberclutch("--headless --seconds 2 --seed 7 --trace -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(r.out);
    ASSERT_FALSE(records.empty());
    std::vector<std::string> scenes;
    // Starts below zero so that a first record at time 0 passes. Equal times are allowed, since
    // several records can fall in one frame.
    double lastTime = -1;
    for (auto& rec : records) {
        ASSERT_TRUE(rec.contains("frame") && rec.contains("time") && rec.contains("kind"))
            << rec.dump();
        EXPECT_GE(rec["time"].get<double>(), lastTime) << "records come in time order";
        lastTime = rec["time"].get<double>();
        if (rec["kind"] == "scene") scenes.push_back(rec["name"]);
    }
    // Compares the whole list, so a scene that is loaded twice, left out or out of order fails as
    // well.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Boot", "Corvex_SecondScene", "Corvex_MainScene"}));
    EXPECT_LE(lastTime, 2.0);
    // No --dt is given, so this also pins the default step: 120 frames in 2 seconds is 1/60 s
    // each.
    EXPECT_NE(r.err.find("Headless run: 120 frames"), std::string::npos) << r.err;
}

// With the trace in a file the summary is expected on standard output instead. The step sets the
// frame count: 0.5 s / 0.05 s = 10 frames.
TEST(HeadlessRunTest, TheTraceCanGoToAFile) {
    ectest::TempFolder dir;
    const auto path = dir.path() / "run.jsonl";
    const auto r = ectest::RunEmberclutch("--headless --seconds 0.5 --dt 0.05 --trace '" +
                                          path.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ParseLines(ectest::ReadWhole(path));
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0]["kind"], "scene");
    EXPECT_NE(r.out.find("Headless run: 10 frames"), std::string::npos) << r.out;
}

// Three whole levels, start to landing, played by the bot: one level record each, in order; the
// run stops once the third reward is paid and the next level stands, before a fourth run starts.
TEST(HeadlessRunTest, LevelsRunsUntilThatManyLevelsAreComplete) {
    const auto r =
        ectest::RunEmberclutch("--headless --autoplay --levels 3 --fresh --seed 4 --trace -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> levels;
    // These count only what follows the third level record, to show where between two levels the
    // run stops.
    int claimsAfterLast = 0, runsAfterLast = 0, loadsAfterLast = 0;
    for (auto& rec : ParseLines(r.out)) {
        if (rec["kind"] == "level") levels.push_back(rec);
        // The third level record itself brings the size to 3 but is no event, so counting begins
        // with the record after it.
        if (levels.size() < 3 || rec["kind"] != "event") continue;
        // Each comparison adds 0 or 1.
        claimsAfterLast += rec["name"] == "OnCurrencyMainChanged";
        runsAfterLast += rec["name"] == "OnRunStarted";
        loadsAfterLast += rec["name"] == "OnLevelLoaded";
    }
    ASSERT_EQ(levels.size(), 3u) << r.err;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        // The fresh save makes the numbering start at 1, so index 0 must hold level 1.
        EXPECT_EQ(l["level"], static_cast<int>(i) + 1);
        for (const char* field :
             {"run", "finish", "total", "dragonLevel", "eggsMerged", "flightTime"})
            EXPECT_TRUE(l.contains(field)) << field << " in " << l.dump();
        EXPECT_EQ(l["total"].get<int64_t>(), l["run"].get<int64_t>() + l["finish"].get<int64_t>());
        EXPECT_GE(l["flightTime"].get<double>(), 2.0);
    }
    EXPECT_EQ(claimsAfterLast, 1) << "the third reward was paid";
    EXPECT_EQ(loadsAfterLast, 1) << "the next level stood";
    EXPECT_EQ(runsAfterLast, 0) << "and the run ended before a fourth";
    EXPECT_NE(r.err.find("Levels completed: 3 of 3"), std::string::npos) << r.err;
}

// Nobody plays: the levels never complete, and the run gives up at its time limit and says so.
TEST(HeadlessRunTest, LevelsThatNeverCompleteEndTheRunWithAnError) {
    // Without --autoplay nothing starts a run. The coarse step of 0.25 s needs only four frames
    // per second of game time, so the limit comes sooner. The exit code is 1 here, while the bad
    // arguments and broken content in these tests give 2.
    const auto r = ectest::RunEmberclutch("--headless --levels 1 --fresh --dt 0.25");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("with 0 of 1 levels completed"), std::string::npos) << r.err;
}

TEST(ContentCheckTest, ShippedContentPasses) {
    const auto r = ectest::RunEmberclutch("content check");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("content OK"), std::string::npos);
}

// The good prefab lies beside the bad one to give the checker a valid file too. The expected
// pointer leads through the first component, index 0, down to the field whose value "soon" is text
// where a number belongs.
TEST(ContentCheckTest, MalformedFileExitsTwoNamingFileAndPointer) {
    ectest::TempFolder dir;
    dir.Write("prefabs/Good.json", R"({"kind": "prefab", "root": {"name": "Good"}})");
    dir.Write(
        "prefabs/Bad.json",
        R"({"kind": "prefab", "root": {"components": [{"type": "LoadSceneOnStart", "fields": {"delay": "soon"}}]}})");
    const auto r = ectest::RunEmberclutch("content check '" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("prefabs/Bad.json: /root/components/0/fields/delay: expected a number"),
              std::string::npos)
        << r.err;
}

// Despite the name, a row may also describe a call that succeeds, with exit code 0. The text may
// appear in either output stream.
struct BadArgs {
    const char* args;
    int exitCode;
    const char* says;
};
// An empty argument string would print as nothing, so it gets words of its own.
void PrintTo(const BadArgs& a, std::ostream* os) {
    *os << (*a.args ? a.args : "no arguments");
}

class CommandLineTest : public ::testing::TestWithParam<BadArgs> {};

// Both display variables are unset so that the answers do not depend on the desktop the tests run
// on. The row without arguments relies on this: it expects exit code 1 and a hint at --headless.
TEST_P(CommandLineTest, AnswersClearly) {
    const auto r = ectest::RunEmberclutch(GetParam().args, "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_NE((r.out + r.err).find(GetParam().says), std::string::npos) << r.out << r.err;
}

// No name generator is given, so the cases are numbered by position and a row put in the middle
// renumbers those after it. Several rows sit right at a limit: the seed 18446744073709551615,
// which is 2^64 - 1, is accepted in the last row, while one more is refused. The same last row
// shows that a 1x1 size is still valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        BadArgs{"--bogus", 2, "--bogus"}, BadArgs{"--headless", 2, "--seconds S or --levels N"},
        BadArgs{"--headless --seconds -1", 2, "--seconds"},
        BadArgs{"--size big --headless --seconds 1", 2, "WxH"},
        BadArgs{"--screenshot-at 3 --headless --seconds 1", 2, "SECONDS:PATH"},
        BadArgs{"--platform toaster", 2, "--platform"}, BadArgs{"", 1, "--headless"},
        BadArgs{"--headless --seconds 1 --scene Nowhere", 2, "no scene 'Nowhere'"},
        // Numbers out of range, or not numbers at all, name the option and its range.
        BadArgs{"--headless --seconds 1 --size 99999999999x1", 2,
                "--size expects WxH, two whole numbers of pixels from 1 to 16384"},
        BadArgs{"--headless --seconds 1 --size 0x0", 2, "--size expects WxH"},
        BadArgs{"--headless --seconds 1 --size 1x0", 2, "--size expects WxH"},
        BadArgs{"--headless --seconds 1 --size 5x5x5", 2, "--size expects WxH"},
        BadArgs{"--headless --seconds 1 --size -5x5", 2, "--size expects WxH"},
        BadArgs{"--headless --seconds nan", 2,
                "--seconds: expects a number in (0, 1000000] s, got 'nan'"},
        BadArgs{"--headless --seconds inf", 2, "--seconds: expects a number in (0, 1000000] s"},
        BadArgs{"--headless --seconds 1e400", 2, "--seconds: expects a number in (0, 1000000] s"},
        BadArgs{"--headless --seconds 1 --dt nan", 2,
                "--dt: expects a number in [0.0001, 1] s, got 'nan'"},
        BadArgs{"--headless --seconds 1 --dt 0", 2, "--dt: expects a number in [0.0001, 1] s"},
        BadArgs{"--headless --seconds 1 --seed -1", 2,
                "--seed: expects a whole number from 0 to 18446744073709551615"},
        BadArgs{"--headless --seconds 1 --seed 18446744073709551616", 2,
                "--seed: expects a whole number"},
        BadArgs{"--headless --levels 99999999999", 2,
                "--levels: expects a whole number from 1 to 1000000"},
        BadArgs{"--screenshot-at inf:x.png --headless --seconds 1", 2, "SECONDS:PATH"},
        BadArgs{"--headless --seconds 0.05 --seed 18446744073709551615 --size 1x1", 0,
                "Headless run"}));

// A plain TEST can share the name CommandLineTest because the parameterized suite is registered
// under the prefix "Cases/". The list is kept by hand, so a new option is checked only once it is
// added here.
TEST(CommandLineTest, HelpNamesEveryOption) {
    const auto r = ectest::RunEmberclutch("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt :
         {"--size", "--platform", "--save", "--fresh", "--headless", "--autoplay", "--levels",
          "--seconds", "--dt", "--seed", "--input", "--trace", "--screenshot-at", "--scene",
          "--log", "--verbose", "--help", "save", "content"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

}  // namespace

namespace {

// XDG_DATA_HOME points at an empty temporary folder, so the user's own data stays out of it and a
// save.db found there afterwards could only come from this run.
TEST(HeadlessRunTest, AFreshRunLeavesTheNamedSaveAlone) {
    ectest::TempFolder dir;
    const auto r = ectest::RunEmberclutch("--headless --seconds 0.2 --fresh",
                                          "env XDG_DATA_HOME='" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "emberclutch" / "save.db"));
}

}  // namespace
