// How well the autoplay bot plays, from what the trace shows: it brings most of the eggs it
// gathers to the end of every shipped level, on several seeds, and in a level whose walls all
// leave a free lane it never lets an egg touch one.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"
#include "support/TraceRecords.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One runner stretch as the trace tells it: from the press on the start button to the end of the
// track.
struct Stretch {
    int pickups = 0;     // eggs that joined the train
    int removals = 0;    // eggs that left it
    int knockedOff = 0;  // of those, eggs an obstacle knocked off (or threw off)
    int carried = 0;     // eggs on the train at the end of the track, as the bot counted them
};

std::vector<Stretch> Stretches(const std::vector<json>& records) {
    std::vector<Stretch> out;
    bool on = false;
    Stretch s;
    for (const json& r : records) {
        const std::string kind = r["kind"];
        if (kind == "autoplay" && r.value("action", "") == "down" &&
            r.value("for", "") == "start") {
            on = true;
            s = Stretch{};
        }
        if (!on) continue;
        if (kind == "egg" && r["what"] == "pickup") ++s.pickups;
        if (kind == "egg" && r["what"] == "removed") ++s.removals;
        if (kind == "obstacle") s.knockedOff += r["eggsLost"].get<int>();
        if (kind == "autoplay" && r.value("action", "") == "trackEnd") {
            s.carried = r["eggsCarried"].get<int>();
            out.push_back(s);
            on = false;
        }
    }
    return out;
}

// Each of the ten shipped levels in turn on a fresh save, on a few seeds: the train that reaches
// the end holds at least 60% of all the eggs that ever joined it (eggs thrown off and caught again
// count every time they join). Losing more means the bot runs its train into walls and bars it
// could have seen coming, or a level puts an obstacle where a long train cannot leave its lane.
TEST(AutoplayLinesTest, CarriesMostOfItsEggsToTheEndOfEachShippedLevel) {
    constexpr double kShare = 0.6;
    for (const char* seed : {"1", "4", "7"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        const auto r = ectest::RunEmberclutch(
            std::string("--headless --autoplay --levels 10 --fresh --trace - --seed ") + seed);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<Stretch> stretches = Stretches(ectest::ParseLines(r.out));
        ASSERT_EQ(stretches.size(), 10u) << r.err;
        for (size_t level = 0; level < stretches.size(); ++level) {
            const Stretch& s = stretches[level];
            SCOPED_TRACE("level " + std::to_string(level + 1));
            EXPECT_EQ(s.carried, 1 + s.pickups - s.removals) << "the main egg and what joined";
            EXPECT_GE(s.pickups, 25) << "it gathered most of the level's eggs";
            EXPECT_GE(s.carried, kShare * s.pickups)
                << "picked up " << s.pickups << ", lost " << s.removals << " (" << s.knockedOff
                << " to obstacles)";
        }
    }
}

// A level of its own: three walls on the right half of the track, the left half free, eggs in
// the free lane and a few on the walled side (between two walls, and close before one of them)
// to tempt the train across.
std::string WallLevel() {
    json eggs = json::array(), walls = json::array();
    const auto egg = [&](float x, float z) {
        eggs.push_back({{"prefab", "Egg"},
                        {"name", "Egg " + std::to_string(eggs.size())},
                        {"position", {x, 0, z}}});
    };
    const auto wall = [&](float z) {
        walls.push_back({{"prefab", "ObstacleWall"},
                         {"name", "Wall " + std::to_string(walls.size())},
                         {"position", {1.3f, 0, z}}});
    };
    for (float z = 12.f; z <= 20.f; z += 2.f) egg(-1.2f, z);
    egg(1.2f, 30.f);
    egg(-0.6f, 37.f);  // by the first wall's edge, on its free side
    wall(40.f);
    for (float z = 54.f; z <= 62.f; z += 2.f) egg(1.2f, z);
    for (float z = 76.f; z <= 84.f; z += 2.f) egg(-1.2f, z);
    for (float z = 88.f; z <= 92.f; z += 2.f) egg(1.3f, z);  // too close before the next wall
    egg(-0.5f, 97.f);
    wall(100.f);
    for (float z = 110.f; z <= 118.f; z += 2.f) egg(-1.2f, z);
    wall(140.f);
    json level = {
        {"kind", "prefab"},
        {"root",
         {{"name", "Level_01"},
          {"components",
           {{{"type", "Level"}, {"fields", {{"FinishSpawnerTransform", "FinishSpawner"}}}}}},
          {"children",
           {{{"name", "FinishSpawner"}, {"position", {0, 0, 230.0}}},
            {{"name", "Eggs"}, {"children", eggs}},
            {{"name", "Obstacles"}, {"children", walls}}}}}}};
    return level.dump(1);
}

TEST(AutoplayLinesTest, NeverLetsAnEggTouchAWallThatLeavesAFreeLane) {
    ectest::TempFolder dir;
    const fs::path content = dir.path() / "content";
    fs::copy(fs::path(EC_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    // The first level of the cycle, the one a fresh save plays.
    dir.Write("content/levels/Level_01.json", WallLevel());

    // The bot plays the same line on any seed here: nothing on this level draws at random.
    const auto r = ectest::RunEmberclutch("--headless --autoplay --levels 1 --fresh --trace -",
                                          "env EMBERCLUTCH_CONTENT='" + content.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = ectest::ParseLines(r.out);
    const std::vector<Stretch> stretches = Stretches(records);
    ASSERT_EQ(stretches.size(), 1u) << r.err;
    const Stretch& s = stretches[0];
    EXPECT_GE(s.pickups, 15) << "it went for the eggs in the free lane";
    EXPECT_EQ(ectest::Find(records, {{"kind", "obstacle"}}), records.size())
        << "an egg touched a wall";
    EXPECT_EQ(s.removals, 0);
    EXPECT_EQ(s.carried, 1 + s.pickups);
}

}  // namespace
