/*
 * Checks the tween library from two sides: the ease functions against curves worked out here on
 * their own, and whole tweens by what they leave in transforms and component fields. The tween
 * tests drive a real engine one frame at a time: a test starts a tween, runs a known stretch of
 * time, then compares the value with one that can be worked out by hand. Linear easing is set in
 * many of them so that a value halfway through is simple arithmetic. Later tests cover kills,
 * callbacks that change other tweens, destroyed targets, capacity and handles that outlive their
 * engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

using ec::Ease;
using ec::LoopType;
using ec::Tween;
using ec::Tweens;

// A component with plain fields, standing in for what a renderer or UI element would expose.
class Swatch : public ec::Component {
public:
    float amount = 0.f;
    glm::vec2 size{0.f};
    glm::vec4 rect{0.f};
    ec::Color color = ec::Color::white();

    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    // Returned by reference, where alpha() returns by value: the two getter and setter pairs give
    // Tweens::To both kinds of signature to accept.
    const glm::vec3& tint() const { return tint_; }
    void SetTint(const glm::vec3& t) { tint_ = t; }

private:
    float alpha_ = 1.f;
    glm::vec3 tint_{0.f};
};

// GoogleTest builds a new fixture for each test, so each starts with its own engine and a fresh
// object at the origin.
class TweenTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 64;  // sums exactly, so times below are exact

    void SetUp() override {
        // A fixed seed makes whatever draws from ec::Random, and so any failure it causes, repeat
        // from run to run.
        ec::Random::InitState(7);
        obj = engine.world().CreateGameObject("obj");
    }
    ec::Transform& tr() { return obj->transform(); }
    // Only whole frames are run, seconds / dt rounded to the nearest: Run(0.25f) is 16 frames of
    // 1/64. Times that are multiples of 1/64 are therefore hit exactly.
    void Run(float seconds, float dt = kDt) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    ec::Engine engine;
    ec::GameObject* obj = nullptr;
};

// The textbook (Penner) curves, in double precision and built the long way round: every "out"
// ease is its "in" ease mirrored, every "in-out" ease the "in" ease squeezed into each half, so a
// slip in either half of an in-out ease shows.
namespace textbook {
constexpr double kPi = 3.14159265358979323846;
// With this overshoot InBack dips to about -0.1, near t = 0.42, before it rises to 1.
constexpr double kBackOvershoot = 1.70158;

double InSine(double t) {
    return 1.0 - std::cos(t * kPi / 2.0);
}
double InQuad(double t) {
    return t * t;
}
double InCubic(double t) {
    return t * t * t;
}
// At t = 0 this gives 2^-10, about 0.001, rather than 0. The ends are therefore checked apart from
// the curve.
double InExpo(double t) {
    return std::pow(2.0, 10.0 * (t - 1.0));
}
// A quarter of the unit circle. The root is real only while t stays within -1..1, so callers must
// keep to the ease's own range.
double InCirc(double t) {
    return 1.0 - std::sqrt(1.0 - t * t);
}
double InBack(double t, double s = kBackOvershoot) {
    return t * t * ((s + 1.0) * t - s);
}
// Amplitude 1; the wave starts a quarter period before the end of the ease.
double InElastic(double t, double period = 0.3) {
    const double shift = period / 4.0;
    // At t = 1 the sine is sin(-pi / 2) = -1 and the leading minus turns it into exactly the end
    // value 1. Towards t = 0 the power shrinks the swing to at most 2^-10.
    return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - shift) * 2.0 * kPi / period);
}

template <class F>
double Out(F in, double t) {
    return 1.0 - in(1.0 - t);
}
// Each half runs the whole "in" curve at double speed and half height, the second one mirrored.
// For InQuad, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
template <class F>
double InOut(F in, double t) {
    return t < 0.5 ? in(2.0 * t) / 2.0 : 1.0 - in(2.0 - 2.0 * t) / 2.0;
}
// The in-out elastic is not point-symmetric: both halves swing with period 0.45 in the same phase.
double InOutElastic(double t) {
    // u runs from -1 to 1 with the middle of the ease at 0. There the wave is sin(-pi / 2) = -1,
    // so the first branch tends to 0.5 and the second gives -0.5 + 1 = 0.5: the halves meet
    // without a step.
    const double period = 0.45, shift = period / 4.0, u = 2.0 * t - 1.0;
    const double wave = std::sin((u - shift) * 2.0 * kPi / period);
    return u < 0.0 ? -0.5 * std::pow(2.0, 10.0 * u) * wave
                   : 0.5 * std::pow(2.0, -10.0 * u) * wave + 1.0;
}
}  // namespace textbook

TEST(EaseTest, EveryEaseFollowsItsTextbookCurve) {
    using namespace textbook;
    // InOut halves the height of the curve it is given, which would halve the dip as well. The
    // larger overshoot, about 2.595, makes InBack dip to about -0.2, so that half of it is again
    // the -0.1 of the plain back ease.
    constexpr double kInOutBack = kBackOvershoot * 1.525;
    struct Case {
        const char* name;
        Ease ease;
        std::function<double(double)> curve;
    };
    const Case cases[] = {
        {"Linear", Ease::Linear, [](double t) { return t; }},
        {"InSine", Ease::InSine, InSine},
        {"OutSine", Ease::OutSine, [](double t) { return Out(InSine, t); }},
        {"InOutSine", Ease::InOutSine, [](double t) { return InOut(InSine, t); }},
        {"InQuad", Ease::InQuad, InQuad},
        {"OutQuad", Ease::OutQuad, [](double t) { return Out(InQuad, t); }},
        {"InOutQuad", Ease::InOutQuad, [](double t) { return InOut(InQuad, t); }},
        {"InCubic", Ease::InCubic, InCubic},
        {"OutCubic", Ease::OutCubic, [](double t) { return Out(InCubic, t); }},
        {"InOutCubic", Ease::InOutCubic, [](double t) { return InOut(InCubic, t); }},
        {"InExpo", Ease::InExpo, InExpo},
        {"OutExpo", Ease::OutExpo, [](double t) { return Out(InExpo, t); }},
        {"InOutExpo", Ease::InOutExpo, [](double t) { return InOut(InExpo, t); }},
        {"InCirc", Ease::InCirc, InCirc},
        {"OutCirc", Ease::OutCirc, [](double t) { return Out(InCirc, t); }},
        {"InOutCirc", Ease::InOutCirc, [](double t) { return InOut(InCirc, t); }},
        {"InBack", Ease::InBack, [](double t) { return InBack(t); }},
        {"OutBack", Ease::OutBack,
         [](double t) { return Out([](double u) { return InBack(u); }, t); }},
        {"InOutBack", Ease::InOutBack,
         [=](double t) { return InOut([=](double u) { return InBack(u, kInOutBack); }, t); }},
        {"InElastic", Ease::InElastic, [](double t) { return InElastic(t); }},
        {"OutElastic", Ease::OutElastic,
         [](double t) { return Out([](double u) { return InElastic(u); }, t); }},
        {"InOutElastic", Ease::InOutElastic, InOutElastic},
    };
    // Both halves of the in-out eases are sampled, and so is 0.5, where they join. 0 and 1 are
    // left out because the expo and elastic formulas miss 0 or 1 there by up to about 0.001, far
    // more than the tolerance.
    const float points[] = {0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly on the ends, and held there outside 0..1, so tweens land on their end values.
        EXPECT_EQ(ec::EvaluateEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(ec::EvaluateEase(c.ease, 1.f), 1.f);
        EXPECT_EQ(ec::EvaluateEase(c.ease, -0.5f), 0.f);
        EXPECT_EQ(ec::EvaluateEase(c.ease, 1.5f), 1.f);
        for (float t : points)
            EXPECT_NEAR(ec::EvaluateEase(c.ease, t), c.curve(t), 2e-6) << "at t = " << t;
    }
}

// The sine eases (the egg hovers' in-out sine among them) are worked out without the maths
// library: all along the curve they must stay within a few float steps of the exact curve, and
// never leave 0..1.
TEST(EaseTest, SineEasesStayOnTheirExactCurveEverywhere) {
    using namespace textbook;
    // Here a plain function pointer is enough, since these lambdas capture nothing.
    const struct {
        const char* name;
        Ease ease;
        double (*curve)(double);
    } cases[] = {
        {"InSine", Ease::InSine, InSine},
        {"OutSine", Ease::OutSine, [](double t) { return Out(InSine, t); }},
        {"InOutSine", Ease::InOutSine, [](double t) { return InOut(InSine, t); }},
    };
    constexpr int kSteps = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double worst = 0.0;
        float worstAt = 0.f;
        // Starts at 1 and stops short of kSteps, so both ends are left to the test above and only
        // the computed inside of the curve is measured.
        for (int i = 1; i < kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            const float v = ec::EvaluateEase(c.ease, t);
            ASSERT_GE(v, 0.f) << "at t = " << t;
            ASSERT_LE(v, 1.f) << "at t = " << t;
            // The exact curve is taken at the same float t, widened to double. Rounding i / kSteps
            // to a float then does not count as an error of the ease.
            const double off = std::fabs(static_cast<double>(v) - c.curve(t));
            if (off > worst) {
                worst = off;
                worstAt = t;
            }
        }
        // Floats just below 1 lie about 6e-8 apart, so this limit is about four steps there.
        EXPECT_LT(worst, 2.5e-7) << "worst at t = " << worstAt;
    }
}

TEST_F(TweenTest, EveryKindOfTweenEndsExactlyOnItsEndValue) {
    auto* swatch = obj->AddComponent<Swatch>();
    // The curve swings up to 1.3 on the way, but its last key has the value 1, so a tween shaped
    // by it still ends on its end value: the relative x scale below goes from 1 to 1 + 1 = 2.
    ec::AnimationCurve pulse({{0.f, 0.f, 0.f, 0.f}, {0.6f, 1.3f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
    struct Case {
        const char* name;
        // A function rather than a ready tween, so that each tween is made only when its case
        // runs, after the transform has been reset. Tweens made in the table would all play at
        // once on the same object.
        std::function<Tween()> start;
        std::function<void()> check;
    };
    // 0.1, -0.3 and 7.7 have no exact float form, so an end value rebuilt as start plus difference
    // could miss by the last bit. The exact comparisons below would show that.
    const glm::vec3 odd{0.1f, -0.3f, 7.7f};
    const Case cases[] = {
        {"world move, elastic",
         [&] { return Tweens::Move(tr(), odd, 0.3f).SetEase(Ease::OutElastic); },
         [&] { EXPECT_EQ(tr().position(), odd); }},
        {"local move, back",
         [&] { return Tweens::LocalMove(tr(), -odd, 0.2f).SetEase(Ease::OutBack); },
         [&] { EXPECT_EQ(tr().localPosition(), -odd); }},
        {"one axis leaves the others", [&] { return Tweens::LocalMoveY(tr(), 0.7f, 0.25f); },
         [&] { EXPECT_EQ(tr().localPosition(), glm::vec3(1.f, 0.7f, 3.f)); }},
        {"world z", [&] { return Tweens::MoveZ(tr(), -2.3f, 0.1f).SetEase(Ease::InExpo); },
         [&] { EXPECT_EQ(tr().position(), glm::vec3(1.f, 2.f, -2.3f)); }},
        {"uniform scale", [&] { return Tweens::Scale(tr(), 1.02f, 0.066f); },
         [&] { EXPECT_EQ(tr().localScale(), glm::vec3(1.02f)); }},
        {"scale z, in-back", [&] { return Tweens::ScaleZ(tr(), 0.3f, 0.3f).SetEase(Ease::InBack); },
         [&] { EXPECT_EQ(tr().localScale(), glm::vec3(1.f, 1.f, 0.3f)); }},
        {"relative x scale shaped by a curve",
         [&] { return Tweens::ScaleX(tr(), 1.f, 0.5f).SetRelative().SetEase(pulse); },
         [&] { EXPECT_EQ(tr().localScale(), glm::vec3(2.f, 1.f, 1.f)); }},
        {"jump",
         [&] {
             return Tweens::Jump(tr(), {3.3f, 0.f, 5.1f}, 2.f, 3, 0.5f);
         },
         [&] { EXPECT_EQ(tr().position(), glm::vec3(3.3f, 0.f, 5.1f)); }},
        {"yoyo twice comes back",
         [&] { return Tweens::LocalMoveX(tr(), 5.f, 0.25f).SetLoops(2, LoopType::Yoyo); },
         [&] { EXPECT_EQ(tr().localPosition(), glm::vec3(1.f, 2.f, 3.f)); }},
        {"restart three times", [&] { return Tweens::LocalMoveX(tr(), 0.3f, 0.1f).SetLoops(3); },
         [&] { EXPECT_EQ(tr().localPosition().x, 0.3f); }},
        {"float field", [&] { return Tweens::To(*swatch, &Swatch::amount, 0.3f, 0.2f); },
         [&] { EXPECT_EQ(swatch->amount, 0.3f); }},
        {"vec2 field",
         [&] { return Tweens::To(*swatch, &Swatch::size, glm::vec2(735.f, 0.1f), 0.3f); },
         [&] { EXPECT_EQ(swatch->size, glm::vec2(735.f, 0.1f)); }},
        {"vec4 field",
         [&] {
             return Tweens::To(*swatch, &Swatch::rect, glm::vec4(0.1f, 0.2f, 0.3f, 0.7f), 0.3f);
         },
         [&] { EXPECT_EQ(swatch->rect, glm::vec4(0.1f, 0.2f, 0.3f, 0.7f)); }},
        {"float through member functions",
         [&] { return Tweens::To(*swatch, &Swatch::alpha, &Swatch::SetAlpha, 0.15f, 0.3f); },
         [&] { EXPECT_EQ(swatch->alpha(), 0.15f); }},
        {"vector through member functions taking references",
         [&] {
             return Tweens::To(*swatch, &Swatch::tint, &Swatch::SetTint, glm::vec3(0.3f), 0.3f);
         },
         [&] { EXPECT_EQ(swatch->tint(), glm::vec3(0.3f)); }},
        {"colour through getter and setter",
         [&] {
             // The two lambdas do not tell the tween which object they work on, so the target is
             // set by hand. The forms above are handed the object itself.
             return Tweens::To([swatch] { return swatch->color; },
                               [swatch](ec::Color c) { swatch->color = c; },
                               ec::Color(1.f, 0.f, 0.f, 0.4f), 0.2f)
                 .SetTarget(*swatch);
         },
         [&] { EXPECT_EQ(swatch->color, ec::Color(1.f, 0.f, 0.f, 0.4f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three different coordinates, none of them 0, so that a one-axis tween which disturbs
        // another axis is noticed.
        tr().SetLocalPosition({1.f, 2.f, 3.f});
        tr().SetLocalScale(glm::vec3(1.f));
        int completed = 0;
        Tween t = c.start().OnComplete([&] { ++completed; });
        // The longest case takes 0.5 s, loops included. The frames after that show that a finished
        // tween neither moves its target again nor calls back a second time.
        Run(0.75f);
        c.check();
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, LoopsRestartOrPlayBackAndForth) {
    struct Case {
        LoopType type;
        float at;
        float x;
    };
    // Over a leg of 1 s from 0 to 8, time 1.25 is a quarter into the second leg: a restart gives 8
    // * 0.25 = 2, a yoyo on its way back 8 * 0.75 = 6. At 2.25 the yoyo goes forward again and is
    // at 2.
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 2.f}, {LoopType::Restart, 1.25f, 2.f},
        {LoopType::Restart, 2.5f, 4.f},  {LoopType::Yoyo, 0.25f, 2.f},
        {LoopType::Yoyo, 1.25f, 6.f},    {LoopType::Yoyo, 1.75f, 2.f},
        {LoopType::Yoyo, 2.25f, 2.f},    {LoopType::Yoyo, 3.5f, 4.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.type == LoopType::Yoyo ? "yoyo" : "restart") << " at " << c.at);
        tr().SetLocalPosition(glm::vec3(0.f));
        Tween t = Tweens::LocalMoveX(tr(), 8.f, 1.f).SetEase(Ease::Linear).SetLoops(-1, c.type);
        Run(c.at);
        EXPECT_FLOAT_EQ(tr().localPosition().x, c.x);
        EXPECT_TRUE(t.IsPlaying());
        // The loop is endless, so without this it would go on writing the same x during the next
        // case.
        t.Kill();
    }
}

TEST_F(TweenTest, BackwardLegMirrorsTheEasedForwardLeg) {
    // OutCubic is lopsided, which tells a mirrored leg from one eased afresh from 8 to 0: a
    // quarter into the way back the mirrored value is 8 * (1 - 1/64) = 7.875, the other would be
    // 3.375.
    std::vector<float> forward, backward;
    Tweens::LocalMoveX(tr(), 8.f, 1.f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
    // Two legs of 64 frames. The last frame of each falls on the turn or back on the start and has
    // no partner in the other leg, which leaves 63 pairs.
    for (int i = 0; i < 128; ++i) {
        engine.Frame(kDt);
        (i < 64 ? forward : backward).push_back(tr().localPosition().x);
    }
    // Frame i of the first leg is at (i+1)/64 s; the second leg passes the same point at frame
    // 126 - i.
    for (int i = 0; i < 63; ++i)
        EXPECT_FLOAT_EQ(forward[static_cast<size_t>(i)], backward[static_cast<size_t>(62 - i)]);
}

TEST_F(TweenTest, ControlsStopJumpOrReplayATween) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> act;
        float xAfterAct;
        float xLater;
        int completions;
    };
    const Case cases[] = {
        {"kill leaves it where it is, no callback", [](Tween& t) { t.Kill(); }, 5.f, 5.f, 0},
        {"kill completing jumps to the end", [](Tween& t) { t.Kill(true); }, 10.f, 10.f, 1},
        {"complete", [](Tween& t) { t.Complete(); }, 10.f, 10.f, 1},
        {"pause holds it", [](Tween& t) { t.Pause(); }, 5.f, 5.f, 0},
        {"restart goes back and plays again", [](Tween& t) { t.Restart(); }, 0.f, 10.f, 1},
        {"kill by target", [this](Tween&) { EXPECT_EQ(Tweens::Kill(tr()), 1); }, 5.f, 5.f, 0},
        {"complete by target", [this](Tween&) { EXPECT_EQ(Tweens::Complete(tr()), 1); }, 10.f, 10.f,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tr().SetLocalPosition(glm::vec3(0.f));
        int completions = 0;
        Tween t = Tweens::LocalMoveX(tr(), 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        Run(0.5f);
        c.act(t);
        // No frame runs between the act and this check, so a control has to take effect at once:
        // Complete has already put x on 10 and Restart has put it back to 0.
        EXPECT_FLOAT_EQ(tr().localPosition().x, c.xAfterAct);
        // Longer than the whole tween, so a restarted one has time to finish, and one that was
        // killed or paused would give itself away by moving.
        Run(1.5f);
        EXPECT_FLOAT_EQ(tr().localPosition().x, c.xLater);
        EXPECT_EQ(completions, c.completions);
        // The paused case still has a live tween here, whose callback refers to this pass's
        // completions. It must be gone before that variable is, and before the next case uses the
        // same target.
        t.Kill();
    }
}

TEST_F(TweenTest, KillingAnEndlessLoopWithCompletionStopsItWhereItIs) {
    int completions = 0;
    Tween t = Tweens::LocalMoveX(tr(), 8.f, 1.f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnComplete([&] { ++completions; });
    // A quarter of the way back on the second leg: 8 * 0.75 = 6, the value the kill must leave.
    Run(1.25f);
    t.Complete();  // an endless loop cannot be completed: nothing happens
    EXPECT_TRUE(t.IsPlaying());
    // The tween is counted as killed although there is no end to jump to: it stays at 6 and its
    // completion callback does not run.
    EXPECT_EQ(Tweens::Kill(tr(), true), 1);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 6.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 6.f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillByTargetTouchesOnlyThatTarget) {
    ec::GameObject* other = engine.world().CreateGameObject("other");
    Tweens::LocalMoveX(tr(), 10.f, 1.f);
    Tweens::Scale(tr(), 2.f, 1.f);
    Tween kept = Tweens::LocalMoveX(other->transform(), 10.f, 1.f);
    Run(0.25f);
    EXPECT_TRUE(Tweens::IsTweening(tr()));
    EXPECT_TRUE(Tweens::IsTweening(&tr()));
    // The move and the scale both have obj's transform as their target, so one kill by pointer
    // takes both, while the same kind of move on the other object is not counted.
    EXPECT_EQ(Tweens::Kill(&tr()), 2);
    EXPECT_FALSE(Tweens::IsTweening(tr()));
    EXPECT_TRUE(kept.IsPlaying());
    EXPECT_EQ(Tweens::Kill(tr()), 0);
}

TEST_F(TweenTest, AKillByTargetFromTheCompletionOfAnotherKillLeavesTheOuterOneWhole) {
    // Completing the first of obj's three tweens kills the tweens of b, whose first completion
    // kills c's; the outer kill must still complete obj's other two.
    ec::GameObject* b = engine.world().CreateGameObject("b");
    ec::GameObject* c = engine.world().CreateGameObject("c");
    std::vector<std::string> done;
    Tweens::LocalMoveX(c->transform(), 1.f, 1.f).OnComplete([&] { done.push_back("c"); });
    Tweens::LocalMoveX(b->transform(), 1.f, 1.f).OnComplete([&] {
        done.push_back("b");
        EXPECT_EQ(Tweens::Kill(&c->transform(), true), 1);
    });
    Tweens::LocalMoveY(b->transform(), 1.f, 1.f);
    Tweens::LocalMoveZ(b->transform(), 1.f, 1.f);
    Tweens::LocalMoveX(tr(), 1.f, 1.f).OnComplete([&] {
        done.push_back("x");
        EXPECT_EQ(Tweens::Kill(&b->transform(), true), 3);
    });
    Tweens::LocalMoveY(tr(), 2.f, 1.f).OnComplete([&] { done.push_back("y"); });
    Tweens::LocalMoveZ(tr(), 3.f, 1.f).OnComplete([&] { done.push_back("z"); });
    Run(0.25f);
    // The callbacks run inside one another: x kills b's tweens, b kills c's, and only then does
    // the outer kill go on to y and z. If the nested kills disturbed the list the outer one is
    // walking, "y" and "z" would be missing or the count would not be 3.
    EXPECT_EQ(Tweens::Kill(&tr(), true), 3);
    EXPECT_EQ(done, (std::vector<std::string>{"x", "b", "c", "y", "z"}));
    EXPECT_EQ(tr().localPosition(), glm::vec3(1.f, 2.f, 3.f));
    // Killed tweens are freed when the next frame runs, so one is needed before counting what is
    // left.
    engine.Frame(kDt);
    EXPECT_EQ(ec::TweenSystem::Current()->liveTweens(), 0);
}

TEST_F(TweenTest, ATweenOnADestroyedTargetStopsWithoutCallbacks) {
    auto* swatch = obj->AddComponent<Swatch>();
    ec::GameObject* survivor = engine.world().CreateGameObject("survivor");
    int calls = 0;
    Tween move =
        Tweens::Move(tr(), {5.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++calls; }).OnUpdate([&] {
            ++calls;
        });
    Tween fill = Tweens::To(*swatch, &Swatch::amount, 1.f, 1.f).OnComplete([&] { ++calls; });
    // A plain getter/setter tied to the object's life by a link.
    float* amount = &swatch->amount;
    Tween linked =
        Tweens::To([amount] { return *amount; }, [amount](float v) { *amount = v; }, 2.f, 1.f)
            .SetLink(*obj);
    Tween unrelated = Tweens::LocalMoveX(survivor->transform(), 1.f, 1.f);
    Run(0.25f);
    ec::Destroy(obj);
    engine.Frame(kDt);  // the object lives to the end of this frame, and its tweens with it
    // The update callback has been counting since the first frame. Only calls made after the
    // object is gone matter from here on.
    calls = 0;
    Run(1.f);  // with ASan a tween still writing into the freed object would be caught here
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(linked.IsActive());
    // The destruction must not disturb tweens on other objects. By now 0.25 + 1/64 + 1 seconds
    // have passed, so this one has played its full second and ended.
    EXPECT_EQ(survivor->transform().localPosition().x, 1.f);
    EXPECT_FALSE(unrelated.IsActive());
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tweens::LocalMoveX(tr(), 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    // Moved halfway through the delay, so the tween must start from 4 and not from the 0 it had
    // when it was made. Half of its run then gives 4 + 6 / 2 = 7, where a start value read too
    // early would give 5.
    tr().SetLocalPosition({4.f, 0.f, 0.f});
    Run(0.25f);
    EXPECT_EQ(tr().localPosition().x, 4.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 7.f);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsOnRealTime) {
    ec::GameObject* other = engine.world().CreateGameObject("other");
    Tweens::LocalMoveX(tr(), 10.f, 1.f).SetEase(Ease::Linear);
    Tweens::LocalMoveX(other->transform(), 10.f, 1.f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    int scaledCalls = 0, realCalls = 0;
    Tweens::DelayedCall(0.25f, [&] { ++scaledCalls; });
    Tweens::DelayedCall(
        0.25f, [&] { ++realCalls; }, true);
    // With a scale of 0 game time stands still while the frames still bring real time, so only the
    // tween and the call told to ignore the scale can advance.
    ec::Time::SetTimeScale(0.f);
    Run(0.5f);
    ec::Time::SetTimeScale(1.f);
    EXPECT_EQ(tr().localPosition().x, 0.f);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 5.f);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);
    // No scaled time passed during the stop, so the scaled call still has its whole 0.25 s to wait
    // and comes due just here.
    Run(0.25f);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadAndCanBeChanged) {
    Tweens::LocalMoveX(tr(), 8.f, 1.f);
    Run(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 * 8 = 6. A linear ease would give 4,
    // as it does below.
    EXPECT_FLOAT_EQ(tr().localPosition().x, 6.f);
    // The first tween is only half done and would otherwise write the same x as the second one.
    Tweens::Kill(tr());
    Tweens::SetDefaultEase(Ease::Linear);
    tr().SetLocalPosition(glm::vec3(0.f));
    Tweens::LocalMoveX(tr(), 8.f, 1.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 4.f);
}

TEST_F(TweenTest, JumpArcsRiseByTheirPowerOverAStraightPath) {
    // Two hops share 1 s and 4 units, so each takes 0.5 s and covers 2 units, with its top at the
    // middle.
    Tweens::Jump(tr(), {4.f, 0.f, 0.f}, 2.f, 2, 1.f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(tr().position().x, 1.f);
    EXPECT_FLOAT_EQ(tr().position().y, 2.f);  // top of the first hop
    Run(0.25f);
    EXPECT_NEAR(tr().position().y, 0.f, 1e-6f);  // between the hops
    Run(0.125f);
    // A quarter into the second hop. The arc is a parabola, 4 * 0.25 * 0.75 * 2 = 1.5; a sine arc
    // would give about 1.41.
    EXPECT_FLOAT_EQ(tr().position().y, 1.5f);
}

TEST_F(TweenTest, RotationsGoTheShortWayOrBeyondAFullTurn) {
    auto angleTo = [](const glm::quat& a, const glm::quat& b) {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can push the dot product just above 1, where acos gives NaN, hence the min.
        return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
    };
    // -360 degrees ends where it starts, so a tween taking the short way would not move at all.
    // The checks at a quarter and at half of the time prove that the full turn is really made.
    Tweens::LocalRotate(tr(), {0.f, 0.f, -360.f}, 1.f, ec::RotateMode::Beyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_LT(angleTo(tr().localRotation(), ec::math::AngleAxis(-90.f, ec::math::kForward)), 0.01f);
    Run(0.25f);
    EXPECT_LT(angleTo(tr().localRotation(), ec::math::AngleAxis(180.f, ec::math::kForward)), 0.01f);
    Run(0.5f);
    EXPECT_LT(angleTo(tr().localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f)), 0.01f);

    // The object is back at no rotation, and the short way to 350 degrees is -10, so halfway it
    // stands at -5 and not at 175.
    Tweens::LocalRotate(tr(), {0.f, 0.f, 350.f}, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_LT(angleTo(tr().localRotation(), ec::math::AngleAxis(-5.f, ec::math::kForward)), 0.01f);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndComesBack) {
    tr().SetLocalPosition({3.f, 4.f, 5.f});
    Tween shake = Tweens::ShakePosition(tr(), 0.7f, {10.f, 6.f, 0.f}, 10, 90.f, true, true);
    float farthest = 0.f;
    bool whole = true;
    while (shake.IsActive()) {
        engine.Frame(kDt);
        const glm::vec3 p = tr().localPosition();
        EXPECT_LE(std::abs(p.x - 3.f), 10.f);
        EXPECT_LE(std::abs(p.y - 4.f), 6.f);
        EXPECT_EQ(p.z, 5.f);
        // The resting position is whole in every axis, so whole positions mean whole offsets. One
        // fractional frame is enough to turn the flag off for good.
        whole = whole && p.x == std::round(p.x) && p.y == std::round(p.y);
        farthest = std::max(farthest, std::abs(p.x - 3.f) + std::abs(p.y - 4.f));
    }
    EXPECT_TRUE(whole);
    // A shake that never moved would pass all the limits above, so this asks for a real swing as
    // well.
    EXPECT_GT(farthest, 3.f);
    EXPECT_EQ(tr().localPosition(), glm::vec3(3.f, 4.f, 5.f));
}

TEST_F(TweenTest, ScalePulseGoesOutAndBack) {
    // 0.25 s out and 0.125 s back: the peak falls on frame 16 and the whole sequence is over after
    // frame 24.
    ec::Sequence pulse = Tweens::ScalePulse(tr(), 1.2f, 0.25f, 0.125f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(tr().localScale().x, 1.2f);
    Run(0.125f);
    EXPECT_EQ(tr().localScale(), glm::vec3(1.f));
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenTest, CapacityGrowsWithAWarningInsteadOfFailing) {
    std::vector<std::string> lines;
    const int listener = ec::Log::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    // Too small on purpose for what follows: five moves and a scale make six tweens, and there are
    // two sequences, so both limits are passed.
    Tweens::SetCapacity(3, 1);
    std::vector<ec::GameObject*> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(engine.world().CreateGameObject("o"));
        Tweens::LocalMoveX(objects.back()->transform(), 1.f, 0.25f);
    }
    Tweens::NewSequence().Append(Tweens::Scale(tr(), 2.f, 0.25f));
    Tweens::NewSequence().AppendInterval(0.25f);
    Run(0.5f);
    // The listener writes into lines, a local that dies before the fixture's engine does, so it
    // must be removed within the test.
    ec::Log::RemoveListener(listener);
    for (auto* o : objects) EXPECT_EQ(o->transform().localPosition().x, 1.f);
    EXPECT_EQ(tr().localScale().x, 2.f);
    auto* system = ec::TweenSystem::Current();
    EXPECT_GE(system->tweenCapacity(), 6);
    EXPECT_GE(system->sequenceCapacity(), 2);
    int warnings = 0;
    for (auto& l : lines) warnings += l.find("capacity raised") != std::string::npos;
    // One warning for tweens and one for sequences. The first raise must therefore already go from
    // 3 to at least 6, not up by one tween at a time.
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(system->liveTweens(), 0);
    EXPECT_EQ(system->liveSequences(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileTheyRun) {
    // The egg's hover: settle, then bob forever from the completion callback.
    Tween bob;
    Tweens::LocalMoveY(tr(), 1.f, 0.25f).OnComplete([&] {
        bob = Tweens::LocalMoveY(tr(), 1.5f, 0.25f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo);
    });
    Run(0.25f);
    EXPECT_EQ(tr().localPosition().y, 1.f);
    EXPECT_TRUE(bob.IsPlaying());
    Run(0.125f);  // the new tween first moves in the frame after the one it was made in
    // Half of the 0.25 s leg from 1 to 1.5. Had bob also moved in the frame that made it, it would
    // be one step further, at 1.28125.
    EXPECT_FLOAT_EQ(tr().localPosition().y, 1.25f);

    // A tween that kills every tween of its target, itself included, from its update.
    Tween self = Tweens::Scale(tr(), 3.f, 1.f).OnUpdate([&] { Tweens::Kill(tr()); });
    engine.Frame(kDt);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(bob.IsActive());

    // Made and killed inside one callback: its slot is given back in the same frame.
    Tweens::DelayedCall(0.f, [&] { Tweens::Scale(tr(), 2.f, 1.f).Kill(); });
    engine.Frame(kDt);
    // Zero also covers self and bob, which were killed during the frame before.
    EXPECT_EQ(ec::TweenSystem::Current()->liveTweens(), 0);
}

TEST(TweenHandleTest, AHandleFromAnEarlierEngineFindsNothing) {
    Tween old;
    {
        ec::Engine first;
        old = Tweens::LocalMoveX(first.world().CreateGameObject("a")->transform(), 1.f, 1.f);
        EXPECT_TRUE(old.IsPlaying());
    }
    ec::Engine second;
    // Like old in the first engine, this is the first tween made in its engine. A handle that
    // remembered only a place in a list could take it for its own.
    Tween fresh = Tweens::LocalMoveX(second.world().CreateGameObject("b")->transform(), 1.f, 1.f);
    EXPECT_FALSE(old.IsActive());
    // Killing through a dead handle must do nothing, and above all must not stop the new engine's
    // tween.
    old.Kill();
    EXPECT_TRUE(fresh.IsPlaying());
}

}  // namespace
