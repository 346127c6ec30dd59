// The engine clock: game time, frame time, unscaled time, time scale and the frame counter.
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Remembers what the clock said while its Update ran.
class ClockReader : public ec::Component {
public:
    struct Reading {
        float time, deltaTime, unscaledTime, unscaledDeltaTime;
        int64_t frame;
    };
    std::vector<Reading> readings;
    void Update() override {
        readings.push_back({ec::Time::time(), ec::Time::deltaTime(), ec::Time::unscaledTime(),
                            ec::Time::unscaledDeltaTime(), ec::Time::frameCount()});
    }
};

TEST(Time, ScaledAndUnscaledClocksAndTheFrameCounter) {
    ec::Time::SetTimeScale(3.f);
    ec::Engine engine;  // a new engine starts its clock from zero at normal speed
    EXPECT_EQ(ec::Time::frameCount(), 0);
    EXPECT_EQ(ec::Time::time(), 0.f);
    EXPECT_EQ(ec::Time::timeScale(), 1.f);
    auto* reader = engine.world().CreateGameObject("clock")->AddComponent<ClockReader>();

    // Steps in exact binary fractions so the sums are exact.
    struct Step {
        float dt, timeScale;
        ClockReader::Reading expected;
    };
    const Step steps[] = {
        {0.25f, 1.f, {0.25f, 0.25f, 0.25f, 0.25f, 1}},
        {0.25f, 0.5f, {0.375f, 0.125f, 0.5f, 0.25f, 2}},
        {0.5f, 0.f, {0.375f, 0.f, 1.f, 0.5f, 3}},
        {0.125f, 2.f, {0.625f, 0.25f, 1.125f, 0.125f, 4}},
        {0.25f, -1.f, {0.625f, 0.f, 1.375f, 0.25f, 5}},  // a negative scale counts as 0
    };
    for (const Step& s : steps) {
        ec::Time::SetTimeScale(s.timeScale);
        engine.Frame(s.dt);
        const auto& e = s.expected;
        ASSERT_FALSE(reader->readings.empty());
        const auto& seen = reader->readings.back();
        SCOPED_TRACE(::testing::Message() << "frame " << e.frame);
        EXPECT_EQ(ec::Time::time(), e.time);
        EXPECT_EQ(ec::Time::deltaTime(), e.deltaTime);
        EXPECT_EQ(ec::Time::unscaledTime(), e.unscaledTime);
        EXPECT_EQ(ec::Time::realtimeSinceStartup(), e.unscaledTime);
        EXPECT_EQ(ec::Time::unscaledDeltaTime(), e.unscaledDeltaTime);
        EXPECT_EQ(ec::Time::frameCount(), e.frame);
        // Components see this frame's values, not the previous frame's.
        EXPECT_EQ(seen.time, e.time);
        EXPECT_EQ(seen.deltaTime, e.deltaTime);
        EXPECT_EQ(seen.unscaledTime, e.unscaledTime);
        EXPECT_EQ(seen.unscaledDeltaTime, e.unscaledDeltaTime);
        EXPECT_EQ(seen.frame, e.frame);
    }
    EXPECT_EQ(reader->readings.size(), 5u);
    EXPECT_EQ(ec::Time::timeScale(), 0.f);
}

TEST(Time, FixedStepRunsAddUp) {
    {
        ec::Engine engine;
        for (int i = 0; i < 640; ++i) engine.Frame(1.f / 64);
        EXPECT_EQ(ec::Time::frameCount(), 640);
        EXPECT_EQ(ec::Time::time(), 10.f);
        EXPECT_EQ(ec::Time::deltaTime(), 1.f / 64);
    }
    ec::Engine engine;
    for (int i = 0; i < 600; ++i) engine.Frame(1.f / 60);
    EXPECT_EQ(ec::Time::frameCount(), 600);
    EXPECT_NEAR(ec::Time::time(), 10.f, 1e-3f);
}

}  // namespace

// An idle game stays open for hours: the clock must neither drift nor stall. (The frame loop is
// not needed for this; the clock alone is what a headless run's time limit reads.)
TEST(Time, LongRunsKeepExactTime) {
    struct Case {
        const char* name;
        double dt;
        double warmUp;  // one long frame first, to get far out cheaply
        double limit;
        int64_t frames;  // frames of dt after the warm-up until the limit is reached
    };
    const Case cases[] = {
        {"20 000 s at 60 fps from the start", 1.0 / 60.0, 0.0, 20000.0, 1'200'000},
        {"past the point a float clock stalls at 60 fps", 1.0 / 60.0, 524'280.0, 524'300.0, 1200},
        {"a tiny step past 2 048 s", 0.0001, 2047.5, 2049.5, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ec::Time::Reset();
        if (c.warmUp > 0.0) ec::Time::BeginFrame(c.warmUp);
        int64_t frames = 0;
        // The headless run's stop condition.
        while (ec::Time::timeAsDouble() + c.dt * 0.5 < c.limit && frames <= c.frames) {
            ec::Time::BeginFrame(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_NEAR(ec::Time::timeAsDouble(), c.limit, 1e-6);
        EXPECT_NEAR(ec::Time::time(), c.limit, c.limit * 1e-7) << "the float view rounds, no more";

        // Every frame still adds exactly its step, however far the clock has run.
        const double before = ec::Time::timeAsDouble(),
                     unscaledBefore = ec::Time::unscaledTimeAsDouble();
        ec::Time::BeginFrame(c.dt);
        EXPECT_NEAR(ec::Time::timeAsDouble() - before, c.dt, 1e-9);
        EXPECT_NEAR(ec::Time::unscaledTimeAsDouble() - unscaledBefore, c.dt, 1e-9);
        EXPECT_EQ(ec::Time::deltaTime(), static_cast<float>(c.dt));
        EXPECT_EQ(ec::Time::deltaTimeAsDouble(), c.dt);
    }
    ec::Time::Reset();
}
