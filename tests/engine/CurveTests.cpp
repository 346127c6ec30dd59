/*
 * Checks keyed curves at three levels: evaluating them in code, reading and writing them as JSON,
 * and loading one as a named asset through the engine. The JSON tests go through one helper that
 * parses text, hands it to the codec and collects the content errors, so a test can look at both
 * the curve and the complaints. Expected values are worked out from the cubic Hermite formula, in
 * which a key's slopes are multiplied by the length of the segment. The tests share no state; each
 * builds its own curves, error list and, where needed, engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/CurveAsset.h"

namespace {

using ec::AnimationCurve;

// The codec reports through the context's pointer to errors, so the caller's list must outlive the
// read. Text that is not JSON makes nlohmann's parse throw before the codec runs, so callers pass
// well-formed JSON even in the error cases.
AnimationCurve Parse(const std::string& text, ec::ContentErrors& errors) {
    ec::ReadContext ctx;
    ctx.file = "curve.json";
    ctx.errors = &errors;
    AnimationCurve curve;
    ec::Codec<AnimationCurve>::Read(nlohmann::json::parse(text), curve, ctx);
    return curve;
}

TEST(AnimationCurveTest, HermiteSegmentsBetweenKeysAndClampedOutside) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float value;
    };
    // A key is time, value, incoming slope, outgoing slope. The two segments differ in length, 1
    // and 2, so picking the wrong segment or forgetting its length shows up.
    const AnimationCurve bump({{0.f, 0.f, 0.f, 0.f}, {1.f, 2.f, 0.f, 0.f}, {3.f, 0.f, 0.f, 0.f}});
    // With flat slopes the value at t = 0.25 is 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625. In the
    // segment of length 2 the slope 1 counts as 2, which adds 0.125 * 2 to the 0.5 of the midpoint
    // and gives 0.75.
    const Case cases[] = {
        {"straight line", AnimationCurve::Linear(0.f, 0.f, 1.f, 2.f), 0.25f, 0.5f},
        {"flat tangents ease in and out", AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f), 0.25f,
         0.15625f},
        {"flat tangents, midpoint", AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f), 0.5f, 0.5f},
        {"out tangent steepens the start",
         AnimationCurve({{0.f, 0.f, 0.f, 2.f}, {1.f, 1.f, 0.f, 0.f}}), 0.5f, 0.75f},
        {"tangents scale with the segment's length",
         AnimationCurve({{0.f, 0.f, 0.f, 1.f}, {2.f, 1.f, 0.f, 0.f}}), 1.f, 0.75f},
        {"second segment", bump, 2.f, 1.f},
        {"on a key", bump, 1.f, 2.f},
        {"before the first key", bump, -5.f, 0.f},
        {"after the last key", AnimationCurve::Linear(0.f, 1.f, 1.f, 3.f), 9.f, 3.f},
        {"single key everywhere", AnimationCurve({{0.5f, 4.f, 1.f, 1.f}}), 7.f, 4.f},
        {"no keys", AnimationCurve(), 0.3f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-6f);
    }
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrder) {
    // The keys are passed in backwards and a third goes between them, so both the constructor and
    // AddKey have to put keys in their place.
    AnimationCurve curve({{1.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}});
    curve.AddKey({0.5f, 3.f, 0.f, 0.f});
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[1].value, 3.f);
    EXPECT_EQ(curve.Evaluate(0.5f), 3.f);
}

TEST(AnimationCurveTest, NormalisedEvaluationMapsTheKeySpanOntoZeroToOne) {
    // Halfway through the span from 2 to 4 is time 3, where the line from 10 to 20 has reached 15.
    const AnimationCurve curve = AnimationCurve::Linear(2.f, 10.f, 4.f, 20.f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(0.f), 10.f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(0.5f), 15.f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(1.f), 20.f);
}

TEST(AnimationCurveCodecTest, ReadsKeysWithAndWithoutTangents) {
    struct Case {
        const char* json;
        float time;
        float value;
    };
    // The third row mixes a key without slopes with keys that have them, so the choice is made for
    // each key and not for the whole list.
    const Case cases[] = {
        {R"({"keys": [[0, 0], [1, 1]]})", 0.25f, 0.25f},
        // A key without tangents takes the slopes towards its neighbours: a corner here.
        {R"({"keys": [[0, 0], [1, 1], [2, 0]]})", 1.5f, 0.5f},
        {R"({"keys": [[0, 1], [0.35, 1.12, 0, 0], [1, 1, 0, 0]]})", 0.35f, 1.12f},
        {R"({"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]})", 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ec::ContentErrors errors;
        const AnimationCurve curve = Parse(c.json, errors);
        EXPECT_TRUE(errors.empty());
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-6f);
    }
}

TEST(AnimationCurveCodecTest, ReportsWhereAndWhyACurveIsWrong) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* reason;
    };
    // The pointer is a JSON pointer to the smallest wrong part: empty for the whole document,
    // /keys/1/1 for the value inside the second key. Wrong time order concerns the list, so it
    // points at /keys.
    const Case cases[] = {
        {R"([[0, 0], [1, 1]])", "", "expected a curve"},
        {R"({"points": []})", "", "expected a curve"},
        {R"({"keys": [[0, 0], [1, 1, 0]]})", "/keys/1", "a key is [time, value]"},
        {R"({"keys": [[0, 0], [1, "x"]]})", "/keys/1/1", "expected a number"},
        {R"({"keys": [[0]]})", "/keys/0", "expected a list of 2 to 4 numbers"},
        {R"({"keys": [[1, 0], [0, 1]]})", "/keys", "time order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ec::ContentErrors errors;
        Parse(c.json, errors);
        // One mistake must give one error, with no follow-up reports; stopping here also keeps
        // errors[0] from being read out of an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "curve.json");
        EXPECT_EQ(errors[0].pointer, c.pointer);
        EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos) << errors[0].reason;
    }
}

TEST(AnimationCurveCodecTest, WritesWhatItReads) {
    // Incoming and outgoing slopes differ on the first and last key, so a writer that dropped or
    // swapped them would change the evaluated values.
    const AnimationCurve original(
        {{0.f, 0.6f, 0.f, 3.f}, {0.3f, 1.2f, 0.f, 0.f}, {1.f, 1.f, -1.f, 0.f}});
    nlohmann::json j;
    ec::WriteContext wctx;
    ec::Codec<AnimationCurve>::Write(j, original, wctx);
    ec::ContentErrors errors;
    // Going through dumped text, and not the json object itself, also tests that the printed
    // numbers read back closely enough.
    const AnimationCurve back = Parse(j.dump(), errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(back.length(), original.length());
    // The samples start before the first key and run past the last, so the clamped ends are
    // compared as well.
    for (float t = -0.1f; t < 1.2f; t += 0.05f)
        EXPECT_FLOAT_EQ(back.Evaluate(t), original.Evaluate(t));
}

TEST(CurveAssetTest, ACurveFileIsFoundByName) {
    ec::Engine engine;
    ec::ContentErrors errors;
    // Path and text are handed over in memory. The lookup below uses the file's name without its
    // folder and extension.
    const bool ok = engine.assets().LoadFiles(
        {{"curves/warpX.json",
          R"({"kind": "asset", "type": "AnimationCurve", "fields": {"curve": {"keys": [[0, 0, 0, 0], [1, 1, 2, 0]]}}})"}},
        "/content", errors);
    // The check for an empty list keeps the message itself from reading errors[0] when loading
    // fails without a report.
    ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    const auto* warp = engine.assets().Find<ec::CurveAsset>("warpX");
    ASSERT_NE(warp, nullptr);
    EXPECT_FLOAT_EQ(warp->Evaluate(1.f), 1.f);
    // The incoming slope of 2 at the end pulls the midpoint down: 0.5 - 0.125 * 2 = 0.25. Without
    // slopes it would be 0.5.
    EXPECT_FLOAT_EQ(warp->Evaluate(0.5f), 0.25f);
}

}  // namespace
