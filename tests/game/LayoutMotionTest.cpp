// Curved motion routines and the per-axis object mover, stepped frame by frame.
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnimationCurve.h"
#include "game/util/ObjectMover.h"
#include "game/util/TransformCurve.h"

namespace {

// A quarter is exact in binary floating point, so four frames add up to exactly one second and the
// expected positions fall on whole frames.
constexpr float kDt = 0.25f;

// Adds nothing to the base component; the tests only need something to start coroutines on.
class Host final : public ec::Component {};

// Quadratic curve from a to b pulled towards c. k is not clamped: from (0, 0, 0) via (0, 10, 0) to
// (10, 0, 4), k = 0.5 gives (2.5, 5, 1) and k = 1.2 gives (14.4, -4.8, 5.76), past the target.
glm::vec3 Bezier(glm::vec3 a, glm::vec3 c, glm::vec3 b, float k) {
    return (1 - k) * (1 - k) * a + 2 * (1 - k) * k * c + k * k * b;
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class LayoutMotionTest : public ::testing::Test {
protected:
    LayoutMotionTest() {
        go = engine.world().CreateGameObject("Moved");
        engine.Frame(kDt);  // a frame time for routines started before the first step
    }
    ec::Engine engine;
    ec::GameObject* go = nullptr;
};

TEST_F(LayoutMotionTest, CurveFollowsTheBezierByTheEasedShareAndEndsOnTarget) {
    const glm::vec3 start{0, 0, 0}, control{0, 10, 0}, target{10, 0, 4};
    // Overshoots past the target half way, then settles.
    ec::AnimationCurve ease({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.2f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(TransformCurve::Curve(go->transform(), control, target, 1.f, ease));

    // The start position is recorded first, so the search below has at least one entry to skip.
    std::vector<glm::vec3> seen{go->transform().position()};
    // Four quarters make up the duration; the fifth frame leaves room for a routine that takes its
    // first step one frame late.
    for (int i = 0; i < 5; ++i) {
        engine.Frame(kDt);
        seen.push_back(go->transform().position());
    }
    // Whatever frame the routine took its first step in, the path is the curve at the eased share
    // of whole quarters of the duration, and it ends on the target.
    std::vector<glm::vec3> expected;
    for (float e : {0.25f, 0.5f, 0.75f, 1.f})
        expected.push_back(Bezier(start, control, target, ease.Evaluate(e)));
    size_t first = 0;
    while (first < seen.size() && seen[first] == start) ++first;
    // Six positions are recorded and four are expected, so the first movement may appear at index
    // 1 or 2 but no later. This also keeps the indexing below in range.
    ASSERT_LE(first + expected.size(), seen.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectNear(seen[first + i], expected[i], "along the curve");
    EXPECT_GT(seen[first + 1].x, target.x) << "an ease past 1 overshoots";
    ExpectNear(seen.back(), target, "end");
}

TEST_F(LayoutMotionTest, CurveOfNoDurationLandsAtOnce) {
    auto* host = go->AddComponent<Host>();
    host->StartCoroutine(TransformCurve::Curve(go->transform(), {0, 5, 0}, {3, 2, 1}, 0.f,
                                               ec::AnimationCurve::Linear(0, 0, 1, 1)));
    engine.Frame(kDt);
    // Exact comparison, so a NaN from dividing by the zero duration would fail here.
    EXPECT_EQ(go->transform().position(), glm::vec3(3, 2, 1));
}

// Turns the end of another routine into a flag. The flag is held by reference, so it must outlive
// this coroutine.
ec::Routine AfterRoutine(ec::RoutineHandle routine, bool& ended) {
    co_await routine;
    ended = true;
}

TEST_F(LayoutMotionTest, CurveEndsWhenItsTransformGoes) {
    ec::GameObject* other = engine.world().CreateGameObject("Other");
    auto* host = go->AddComponent<Host>();
    // The host sits on a different object from the one being moved, so destroying the target does
    // not take the host with it. At 100 seconds the curve cannot run out by itself within these
    // few frames.
    const ec::RoutineHandle curve = host->StartCoroutine(TransformCurve::Curve(
        other->transform(), {0, 5, 0}, {3, 2, 1}, 100.f, ec::AnimationCurve::Linear(0, 0, 1, 1)));
    bool ended = false;
    host->StartCoroutine(AfterRoutine(curve, ended));
    engine.Frame(kDt);
    EXPECT_FALSE(ended);
    ec::Destroy(other);
    // Several frames, so that the curve can notice the loss and the routine awaiting it can then
    // resume.
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    EXPECT_TRUE(ended) << "a routine left running would write through a dead transform";
}

TEST_F(LayoutMotionTest, MoverWaitsItsDelayThenEasesEachAxisByItsCurve) {
    auto* mover = go->AddComponent<ObjectMover>();
    // With a curve that stays at 0, y keeps its starting value of 1 although the target asks for
    // 9, which shows that each axis reads its own curve.
    mover->yCurve = ec::AnimationCurve::Constant(0, 1, 0);  // y never moves
    go->transform().SetPosition({1, 1, 1});
    int done = 0;
    mover->MoveTo({5, 9, -3}, 1.f, 0.5f, [&] { ++done; });
    EXPECT_TRUE(mover->IsMoving());
    EXPECT_EQ(mover->startMovePosition, glm::vec3(1, 1, 1));

    // What must hold after one frame: the position, whether the mover is still busy, and how often
    // the callback has run.
    struct Row {
        glm::vec3 position;
        bool moving;
        int done;
    };
    // Each frame after the delay covers a quarter of the way: at k = 0.25, x is 1 + 4 * 0.25 = 2
    // and z is 1 - 4 * 0.25 = 0. The repeated last row checks that the callback does not fire
    // again.
    const std::vector<Row> frames = {
        {{1, 1, 1}, true, 0},   // delay 0.5 → 0.25
        {{1, 1, 1}, true, 0},   // delay → 0
        {{2, 1, 0}, true, 0},   // k = 0.25
        {{3, 1, -1}, true, 0},  // k = 0.5
        {{4, 1, -2}, true, 0},  // k = 0.75
        {{5, 1, -3}, false, 1}, {{5, 1, -3}, false, 1},
    };
    for (const Row& row : frames) {
        engine.Frame(kDt);
        ExpectNear(go->transform().position(), row.position, "position");
        EXPECT_EQ(mover->IsMoving(), row.moving);
        EXPECT_EQ(done, row.done);
    }
}

TEST_F(LayoutMotionTest, MoverWithNoTimeArrivesNextFrameAndCanBeStopped) {
    auto* mover = go->AddComponent<ObjectMover>();
    mover->MoveTo({2, 0, 0}, 0.f);
    // A zero time is replaced by a tiny positive one, which keeps the division by it defined and
    // is still over within a single frame.
    EXPECT_FLOAT_EQ(mover->targetMoveTime, 0.000001f);
    engine.Frame(kDt);
    EXPECT_EQ(go->transform().position(), glm::vec3(2, 0, 0));
    EXPECT_FALSE(mover->IsMoving());

    mover->MoveTo({0, 0, 0}, 1.f);
    engine.Frame(kDt);
    mover->StopMoving();
    const glm::vec3 stopped = go->transform().position();
    engine.Frame(kDt);
    EXPECT_EQ(go->transform().position(), stopped);
    // One frame of a one-second move from 2 to 0 covers a quarter: 2 - 2 * 0.25 = 1.5.
    EXPECT_NEAR(stopped.x, 1.5f, 1e-5f);
}

TEST_F(LayoutMotionTest, MoverCallbackMayStartTheNextMove) {
    auto* mover = go->AddComponent<ObjectMover>();
    int legs = 0;
    // Each leg lasts exactly one frame, so the callback runs inside the first Frame call, while
    // the mover is still finishing this move.
    mover->MoveTo({1, 0, 0}, 0.25f, 0.f, [&] {
        ++legs;
        mover->MoveTo({1, 1, 0}, 0.25f);
    });
    engine.Frame(kDt);
    EXPECT_EQ(legs, 1);
    // Finishing the first leg must not clear the move that its callback has just started.
    EXPECT_TRUE(mover->IsMoving());
    engine.Frame(kDt);
    EXPECT_EQ(go->transform().position(), glm::vec3(1, 1, 0));
    EXPECT_FALSE(mover->IsMoving());
    // The second move was given no callback, so a count still at 1 shows that the first one was
    // not kept and run again.
    EXPECT_EQ(legs, 1);
}

}  // namespace
