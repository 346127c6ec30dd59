// A long bot session must not pile up objects, tweens, routines or memory: what the game holds at
// a late landing matches what it held at an early landing of the same level layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/RunProgram.h"

namespace {

constexpr int kLevels = 50;
constexpr int kLayouts = 10;  // the level templates, played in a cycle

struct Residents {
    long long objects = 0, tweens = 0, sequences = 0, routines = 0, pooled = 0, inUse = 0, rss = 0;
};

std::map<int, Residents> ByLevel(const std::string& trace) {
    std::map<int, Residents> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto rec = nlohmann::json::parse(line);
        if (rec["kind"] != "residents") continue;
        out[rec["level"].get<int>()] = {rec["objects"],      rec["tweens"], rec["sequences"],
                                        rec["routines"],     rec["pooled"], rec["pooledInUse"],
                                        rec["residentBytes"]};
    }
    return out;
}

// The largest figure over one cycle of layouts ending at `last`.
template <class Field>
long long CycleMax(const std::map<int, Residents>& levels, int last, Field field) {
    long long m = 0;
    for (int l = last - kLayouts + 1; l <= last; ++l) m = std::max(m, field(levels.at(l)));
    return m;
}

TEST(SoakTest, FiftyLevelsHoldWhatTheTenthHeld) {
    const auto r =
        ectest::RunEmberclutch("sim --levels " + std::to_string(kLevels) + " --seed 3 --trace -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::map<int, Residents> levels = ByLevel(r.out);
    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels));
    EXPECT_NE(r.err.find("Resident at the landing:"), std::string::npos) << r.err;

    // Parked pooled copies are objects too; they are judged on their own below.
    struct Case {
        const char* what;
        long long (*field)(const Residents&);
        long long slack;
    };
    const Case cases[] = {
        // The dragon's model and attachments differ a little from flight to flight.
        {"objects outside the pools", [](const Residents& x) { return x.objects - x.pooled; }, 20},
        {"tweens", [](const Residents& x) { return x.tweens; }, 8},
        {"sequences", [](const Residents& x) { return x.sequences; }, 1},
        {"routines", [](const Residents& x) { return x.routines; }, 1},
        // Pools grow to the most copies in use at once, which rises with the dragon's level; a copy
        // lost every level would add one per level.
        {"pooled copies", [](const Residents& x) { return x.pooled; }, 25},
        // A copy handed out and never taken back would show here first.
        {"pooled copies in use", [](const Residents& x) { return x.inUse; }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second cycle, once the pools have met every layout, against the last one.
        const long long early = CycleMax(levels, 2 * kLayouts, c.field);
        const long long late = CycleMax(levels, kLevels, c.field);
        EXPECT_LE(late, early + c.slack) << "levels 11-20: " << early << ", levels 41-50: " << late;
    }
    EXPECT_EQ(levels.at(kLevels).routines, 0) << "no routine outlives the level at its landing";

#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer holds freed memory back, so its resident size keeps growing.)
    const long long rss10 = levels.at(10).rss, rss50 = levels.at(kLevels).rss;
    ASSERT_GT(rss10, 0);
    EXPECT_LE(rss50, rss10 + 8ll * 1024 * 1024)
        << "resident bytes at 10: " << rss10 << ", at 50: " << rss50;
#endif
}

}  // namespace
