/*
 * Holds the number formatting, the coroutine that counts from one amount to another, the small
 * maths helpers and the egg level sums to fixed expected results. Plain helpers are called
 * directly, while the counter tests share a fixture that steps an engine by hand, so each text
 * belongs to a known elapsed time. The group separator and the time scale are shared by the whole
 * process, so the tests that change them put them back before their checks. The egg level tests
 * build their input by repeated float addition, because the expected indexes depend on its
 * rounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/persistence/EggLevel.h"
#include "game/persistence/MathUtils.h"
#include "game/ui/UIMgr.h"

using Corvex::PersistenceStorage::DateTime;

namespace {

TEST(FormatNumber, BoundariesAndExamples) {
    // From 10,000 up the number is cut to whole thousands, from 10,000,000 up to whole millions;
    // the rest is dropped, not rounded, so 99,999 gives 99K. Negative numbers keep all their
    // digits, as -20,000 shows.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {9'999, "9,999"},
        {10'000, "10K"},
        {12'345, "12K"},
        {99'999, "99K"},
        {100'000, "100K"},
        {1'234'567, "1,234K"},
        {9'999'999, "9,999K"},
        {10'000'000, "10M"},
        {12'345'678, "12M"},
        {99'999'999, "99M"},
        {100'000'000, "100M"},
        {123'456'789, "123M"},
        {1'234'567'890, "1,234M"},
        {9'223'372'036'854'775'807, "9,223,372,036,854M"},
        {-1, "-1"},
        {-20'000, "-20,000"},
        {-123'456'789, "-123,456,789"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [num, text] : cases) EXPECT_EQ(MathUtils::FormatNumber(num), text) << num;
    // The lowest int32_t is written as a subtraction because 2'147'483'648 does not fit in an
    // int32_t. It has no positive counterpart, so formatting that negated it in 32 bits would
    // overflow.
    EXPECT_EQ(MathUtils::FormatNumber(int32_t{-2'147'483'647 - 1}), "-2,147,483,648");
    EXPECT_EQ(MathUtils::FormatNumber(int32_t{54'321}), "54K");
}

TEST(FormatNumber, GroupSeparatorCanBeSet) {
    MathUtils::SetGroupSeparator("\xC2\xA0");  // no-break space
    // The text is kept and compared only once the comma is back, because the separator stays set
    // for later calls and the other tests expect commas.
    const std::string grouped = MathUtils::FormatNumber(int64_t{1'234'567'890});
    MathUtils::SetGroupSeparator(",");
    // The literal is split because a hex escape takes in all hex digits that follow it: joined up,
    // 234 would be read as part of the escape.
    EXPECT_EQ(grouped,
              "1\xC2\xA0"
              "234M");
    EXPECT_EQ(MathUtils::FormatNumber(int64_t{1'234}), "1,234");
}

// Counts through MoneyCounter on a component, one engine frame at a time.
class MoneyCounterRun : public ::testing::Test {
protected:
    struct Host : ec::Component {};

    // Starts one count and returns its texts in order. The callback writes into a local vector, so
    // the frames must be enough for the count to finish: one still running would write to a dead
    // vector when the same test steps the engine again.
    std::vector<std::string> Count(int64_t from, int64_t to, float duration,
                                   const std::string& prefix, float dt, int frames) {
        std::vector<std::string> shown;
        Host* host = engine.world().CreateGameObject("label")->AddComponent<Host>();
        host->StartCoroutine(MathUtils::MoneyCounter(
            from, to, [&shown](const std::string& text) { shown.push_back(text); }, duration,
            prefix));
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
        return shown;
    }
    ec::Engine engine;
};

TEST_F(MoneyCounterRun, ClimbsOncePerFrameAndEndsOnTheExactAmount) {
    // 0.1 has no exact binary form, so ten frames can add up to slightly more or less than one
    // second. That is why the number of texts is checked as a range.
    const auto shown = Count(0, 1000, 1.f, "", 0.1f, 15);
    ASSERT_GE(shown.size(), 10u);
    EXPECT_EQ(shown[0], "0");
    EXPECT_EQ(shown[1], "100");
    EXPECT_EQ(shown.back(), "1,000");
    EXPECT_LE(shown.size(), 12u);  // one text a frame, then it ends
    int64_t previous = -1;
    for (const auto& s : shown) {
        std::string digits;
        // Commas are removed first because stoll stops at the first character that is not a digit
        // and would read 1,000 as 1.
        std::copy_if(s.begin(), s.end(), std::back_inserter(digits),
                     [](char c) { return c != ','; });
        const int64_t v = std::stoll(digits);
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1000);
        previous = v;
    }
}

TEST_F(MoneyCounterRun, EqualEndsZeroDurationAndCountingDown) {
    for (const auto& s : Count(350, 350, 0.5f, "+", 0.1f, 8)) EXPECT_EQ(s, "+350");
    // With a duration of zero or less the end amount is the only text; even the start amount is
    // skipped.
    EXPECT_EQ(Count(0, 12'345, 0.f, "", 0.1f, 3), std::vector<std::string>{"12K"});
    EXPECT_EQ(Count(5, 7, -1.f, "x", 0.1f, 3), std::vector<std::string>{"x7"});
    const auto down = Count(1000, 0, 0.5f, "", 0.1f, 8);
    EXPECT_EQ(down.front(), "1,000");
    EXPECT_EQ(down.back(), "0");
}

TEST_F(MoneyCounterRun, StepsBetweenWholeAmountsAreTruncatedTowardsZero) {
    // Quarter-second frames over one second: the steps land on quarters of the span, exact in
    // binary, so 1.75 shows as 1 (not 2 as rounding would give) and -1.75 as -1 (not -2 as
    // flooring would give).
    struct Case {
        const char* name;
        int64_t from, to;
        std::vector<std::string> shown;
    };
    // Going from 3 to -4 the steps are 3, 1.25, -0.5, -2.25 and -4, and the middle one shows as 0
    // without a sign. In the short form 17,500 is cut again to 17K. Comparing whole lists over
    // eight frames also proves that nothing follows the end amount.
    const Case cases[] = {
        {"up", 0, 7, {"0", "1", "3", "5", "7"}},
        {"down", 7, 0, {"7", "5", "3", "1", "0"}},
        {"below zero", 0, -7, {"0", "-1", "-3", "-5", "-7"}},
        {"down through zero", 3, -4, {"3", "1", "0", "-2", "-4"}},
        {"short form", 0, 70'000, {"0", "17K", "35K", "52K", "70K"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count(c.from, c.to, 1.f, "", 0.25f, 8), c.shown) << c.name;
}

TEST_F(MoneyCounterRun, FollowsScaledGameTime) {
    ec::Time::SetTimeScale(0.5f);
    const auto shown = Count(0, 100, 1.f, "", 0.1f, 30);
    // Restored before the checks, since a failed ASSERT leaves the test at once and would carry
    // the half speed into later tests.
    ec::Time::SetTimeScale(1.f);
    // Twenty frames of 0.05 s of game time, then the end amount.
    ASSERT_EQ(shown.size(), 21u);
    EXPECT_EQ(shown[2], "10");  // 0.1 s of game time after two frames at half speed
    EXPECT_EQ(shown.back(), "100");
}

// The HUD's count-up writes into a text label after a delay, through the same counter.
TEST_F(MoneyCounterRun, HudCountUpWaitsItsDelayThenCountsItsLabel) {
    ec::GameObject* go = engine.world().CreateGameObject("label");
    Host* host = go->AddComponent<Host>();
    ec::Text* label = go->AddComponent<ec::Text>();
    label->SetText("before");
    // The delay is 0.5 s and the count lasts 1 s. At 0.25 s a frame the label keeps its old text
    // after the first frame, shows the start amount after the second and reaches 7 after the
    // sixth.
    host->StartCoroutine(UIMgr::MoneyCounter(0, 7, label, 1.f, 0.5f, "$ "));
    std::vector<std::string> shown;
    for (int i = 0; i < 8; ++i) {
        engine.Frame(0.25f);
        shown.push_back(label->GetText());
    }
    const std::vector<std::string> expected = {"before", "$ 0", "$ 1", "$ 3",
                                               "$ 5",    "$ 7", "$ 7", "$ 7"};
    EXPECT_EQ(shown, expected);

    // A label destroyed while it counts ends the count quietly.
    ec::GameObject* other = engine.world().CreateGameObject("gone");
    ec::Text* gone = other->AddComponent<ec::Text>();
    // The coroutine runs on the first label's host, so destroying the other object does not take
    // the coroutine's owner with it.
    const ec::RoutineHandle count =
        host->StartCoroutine(UIMgr::MoneyCounter(0, 100, gone, 1.f, 0.f, ""));
    engine.Frame(0.25f);
    engine.world().Destroy(other);
    for (int i = 0; i < 8; ++i) engine.Frame(0.25f);
    EXPECT_FALSE(engine.world().routines().IsRunning(count));
}

TEST(MathUtilsOps, MapIsLinearAndUnclamped) {
    // The target range may run downwards, and input outside the source range is extrapolated: 15
    // in 0..10 is 1.5 spans, so 100 - 1.5 * 100 = -50.
    EXPECT_FLOAT_EQ(MathUtils::Map(5, 0, 10, 100, 0), 50.f);
    EXPECT_FLOAT_EQ(MathUtils::Map(15, 0, 10, 100, 0), -50.f);
    EXPECT_FLOAT_EQ(MathUtils::Map(-2, 0, 1, 0, 4), -8.f);
}

TEST(MathUtilsOps, RomanNumerals) {
    // Zero gives an empty string instead of the exception that -1 and 4000 raise, although the
    // message names 1 as the lowest value.
    EXPECT_EQ(MathUtils::ToRoman(0), "");
    EXPECT_EQ(MathUtils::ToRoman(4), "IV");
    EXPECT_EQ(MathUtils::ToRoman(1994), "MCMXCIV");
    EXPECT_EQ(MathUtils::ToRoman(3999), "MMMCMXCIX");
    for (int32_t bad : {4000, -1}) {
        try {
            MathUtils::ToRoman(bad);
            ADD_FAILURE() << bad << " did not fail";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "insert value betwheen 1 and 3999");
        }
    }
}

TEST(MathUtilsOps, ClampAngleWrapsTowardsTheNearerLimit) {
    struct Case {
        float angle, min, max, expected;
    };
    // Nearness is measured around the circle: 200 lies 130 degrees from -30 but 170 from 30, so it
    // ends at -30.
    const Case cases[] = {
        {350, -30, 30, -10},  // shifted by -360 into range
        {200, -30, 30, -30},  // shifted to -160: nearer -30 than 30
        {100, -30, 30, 30},   // shifted to -260: nearer 30
        {10, 20, 80, 20},     // shifted to 370: still outside, nearer 20
        {-300, 20, 80, 60},   // shifted by +360 into range
        {50, 20, 80, 50},     // inside: unchanged
        {-50, -40, 0, -40},   // max not above 0: plain clamp
        {10, 0, 90, 10},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
}

TEST(MathUtilsOps, SmallHelpers) {
    // The result takes the sign of the divisor, whereas the built-in % would give -1 for -1 and 5.
    EXPECT_EQ(MathUtils::Mod(-1, 5), 4);
    EXPECT_EQ(MathUtils::Mod(-10, 5), 0);
    EXPECT_EQ(MathUtils::Mod(7, 5), 2);
    EXPECT_EQ(MathUtils::GetStringNumber(0), "0");
    EXPECT_EQ(MathUtils::GetStringNumber(999), "999");
    EXPECT_EQ(MathUtils::GetStringNumber(1000), "1000");
    EXPECT_EQ(MathUtils::GetStringNumber(-5), "-5");
    // The angle is in degrees, counted from the x axis towards y: 90 adds the whole radius of 2 to
    // y. The tolerance absorbs the rounding of the cosine.
    const glm::vec2 p = MathUtils::PosAtCircle({1, 2}, 2, 90);
    EXPECT_NEAR(p.x, 1.f, 1e-5f);
    EXPECT_NEAR(p.y, 4.f, 1e-5f);
    EXPECT_DOUBLE_EQ(MathUtils::DateTimeToUnixTimestamp(DateTime::FromCivil(1970, 1, 2, 0, 0, 1)),
                     86401.0);
    EXPECT_DOUBLE_EQ(MathUtils::DateTimeToUnixTimestamp(DateTime{}), -62135596800.0);

    // A fixed seed makes the shuffle repeatable, which the check that the list is no longer sorted
    // relies on.
    ec::Random::InitState(3);
    std::vector<int> list(20);
    std::iota(list.begin(), list.end(), 0);
    MathUtils::Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    // Twenty sorted integers that start at 0, end at 19 and hold no equal neighbours can only be 0
    // to 19, so nothing was lost or doubled.
    EXPECT_EQ(sorted[0], 0);
    EXPECT_EQ(sorted[19], 19);
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    EXPECT_FALSE(std::is_sorted(list.begin(), list.end()));

    for (int i = 0; i < 50; ++i) {
        // The point varies in x and z within the radius while y is passed through unchanged; the
        // extra 0.0001 allows for float rounding.
        const glm::vec3 w = MathUtils::RandomWanderPoint({10, 5, -3}, 2);
        EXPECT_EQ(w.y, 5.f);
        EXPECT_LE(std::hypot(w.x - 10.f, w.z + 3.f), 2.0001f);
    }
}

// The egg level is kept as a float raised by 0.08 per purchase; these helpers must see exactly the
// sums the game stores.
float LevelAfter(int purchases) {
    // Adding step by step matters: ten raises end at 0.79999989, further below 0.8 than a single
    // multiplication by ten would.
    float level = 0.f;
    for (int i = 0; i < purchases; ++i) level += 0.08f;
    return level;
}

TEST(EggLevelIndex, FollowsTheStoredSingleprecisionSums) {
    // The index is not simply purchases + 1: three and four purchases both give 4, five gives 5,
    // and by fifteen it is 16 again.
    const std::pair<int, int32_t> cases[] = {{0, 1}, {1, 2}, {2, 3},   {3, 4},  {4, 4},
                                             {5, 5}, {6, 6}, {15, 16}, {16, 17}};
    for (const auto& [purchases, index] : cases)
        EXPECT_EQ(EggLevel::LevelIndex(LevelAfter(purchases)), index) << purchases;
}

TEST(EggLevelIndex, OfflineEarningsAmounts) {
    struct Row {
        int purchases;
        float stored;       // as the table prints it
        int64_t amount[4];  // offline level 0, 1, 3, 5
    };
    // The base is 100 * (index + 1), raised by a tenth per offline level: six purchases give index
    // 6 and 700, then 770 at level 1. Level 3 gives 909, not 910, so the float result must not be
    // rounded up.
    const Row rows[] = {
        {1, 0.08f, {300, 330, 390, 450}},
        {2, 0.16f, {400, 440, 520, 600}},
        {3, 0.24f, {500, 550, 650, 750}},
        {4, 0.31999999f, {500, 550, 650, 750}},
        {5, 0.39999998f, {600, 660, 780, 900}},
        {6, 0.47999996f, {700, 770, 909, 1050}},
        {10, 0.79999989f, {1100, 1210, 1430, 1650}},
    };
    const int32_t levels[] = {0, 1, 3, 5};
    for (const Row& r : rows) {
        const float level = LevelAfter(r.purchases);
        // Compared exactly on purpose: a level that was off by one float step could land on
        // another index.
        EXPECT_EQ(level, r.stored) << r.purchases;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(EggLevel::OfflineEarningsAmount(level, levels[i]), r.amount[i])
                << "egg level " << r.stored << ", offline level " << levels[i];
    }
}

}  // namespace
