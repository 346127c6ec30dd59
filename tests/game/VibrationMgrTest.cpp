// The haptics facade: the switch, the Android rule, throttling and pulse series.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/GameSettings.h"
#include "game/persistence/Storage.h"

namespace {

using Call = ec::RecordingHaptics::Call;
using ec::HapticPreset;

// A component to run pulse series on, as callers do.
class SeriesHost final : public ec::Component {};

// Each test runs a real engine whose haptic calls go into a recorder, so a test reads back
// `haptics.calls` to see what got through VibrationMgr. SetUp installs the recorder before it
// creates the components, and time moves only when a test calls `engine.Frame`.
class VibrationMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ec::Haptics::SetBackend(&haptics);
        // VibrationMgr keeps its throttle times in static state, which outlives a test's engine.
        // Without the reset, times from one test would decide when the next one may pulse.
        VibrationMgr::ResetThrottleTimes();
        settings = engine.world().CreateGameObject("Settings")->AddComponent<GameSettings>();
        host = engine.world().CreateGameObject("Host")->AddComponent<SeriesHost>();
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies soon after this, so the backend must
        // not go on pointing at it. The reset after it keeps the Android platform that one test
        // sets from reaching the next.
        ec::Haptics::SetBackend(nullptr);
        ec::Application::Reset();
    }
    // Runs frames at 60 per second for `seconds`, noting the game time of each new haptic call.
    std::vector<float> RunAndTime(float seconds) {
        std::vector<float> times;
        const size_t before = haptics.calls.size();
        // The cast cuts off the fraction, so the added 0.5 rounds to the nearest frame: 1.5 s
        // gives 90.5 and so 90 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) {
            const size_t n = haptics.calls.size();
            engine.Frame(1.f / 60);
            // Adds one time per call, so two calls in the same frame give two equal entries and
            // `times` lines up with the new calls one to one.
            for (size_t k = n; k < haptics.calls.size(); ++k) times.push_back(ec::Time::time());
        }
        EXPECT_EQ(times.size(), haptics.calls.size() - before);
        return times;
    }
    bool Running(ec::RoutineHandle h) { return engine.world().routines().IsRunning(h); }

    // Members are destroyed in reverse order, so the engine goes first, while the recorder and the
    // save it may still reach are alive. Keep `engine` below them.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::RecordingHaptics haptics;
    ec::Engine engine;
    GameSettings* settings = nullptr;
    SeriesHost* host = nullptr;
};

TEST_F(VibrationMgrTest, OnTheDesktopEachRequestReachesThePlatform) {
    VibrationMgr::Vibrate(VibrationType::HeavyImpact);
    VibrationMgr::VibrateTransient(0.4f, 0.9f);
    VibrationMgr::ContinousHaptic(0.5f, 0.2f, 1.5f);
    VibrationMgr::StopContinousHaptic();
    // Comparing the whole list checks order and count as well as values. For the kinds other than
    // Preset, HapticPreset::Selection just fills the preset's place in the record.
    EXPECT_EQ(
        haptics.calls,
        (std::vector<Call>{{Call::Kind::Preset, HapticPreset::HeavyImpact},
                           {Call::Kind::Transient, HapticPreset::Selection, 0.4f, 0.9f},
                           {Call::Kind::Continuous, HapticPreset::Selection, 0.5f, 0.2f, 1.5f},
                           {Call::Kind::Stop}}));
}

TEST_F(VibrationMgrTest, PresetMapping) {
    // Values 0 to 7 have a preset of their own; 12 and -1 stand for values outside the enum on
    // either side, which fall back to Failure.
    const std::pair<int, HapticPreset> table[] = {
        {0, HapticPreset::Selection},   {1, HapticPreset::Success},
        {2, HapticPreset::Warning},     {3, HapticPreset::Failure},
        {4, HapticPreset::LightImpact}, {5, HapticPreset::MediumImpact},
        {6, HapticPreset::HeavyImpact}, {7, HapticPreset::None},
        {12, HapticPreset::Failure},    {-1, HapticPreset::Failure},
    };
    for (const auto& [value, preset] : table) {
        SCOPED_TRACE(value);
        EXPECT_EQ(VibrationMgr::ToType(static_cast<VibrationType>(value)), preset);
    }
    VibrationMgr::Vibrate(VibrationType::None);
    VibrationMgr::Vibrate(static_cast<VibrationType>(12));
    EXPECT_EQ(haptics.calls, (std::vector<Call>{{Call::Kind::Preset, HapticPreset::None},
                                                {Call::Kind::Preset, HapticPreset::Failure}}))
        << "None reaches the platform as its empty preset";
}

TEST_F(VibrationMgrTest, SwitchOffKeepsEveryPulseFromThePlatform) {
    settings->SetVibrationEnabled(false);
    VibrationMgr::Vibrate(VibrationType::Success);
    VibrationMgr::VibrateTransient(1.f, 1.f);
    VibrationMgr::ContinousHaptic(1.f, 1.f, 1.f);
    // No frame runs between this start and the check below, so the routine must have finished
    // inside StartCoroutine. Had it reached its 0.5 s initial wait, it would still count as
    // running.
    const ec::RoutineHandle series = host->StartCoroutine(
        VibrationMgr::VibrateContinously(VibrationType::Success, 3, 0.1f, 0.5f));
    EXPECT_FALSE(Running(series)) << "the series ends before its first wait";
    // A full second of frames is about ten throttle intervals, so the silence can't be put down to
    // the throttle alone.
    for (int i = 0; i < 60; ++i) {
        VibrationMgr::VibrateThrottle(VibrationThrottleType::FIRE_BURN_OBJECT, 0.7f);
        engine.Frame(1.f / 60);
    }
    EXPECT_TRUE(haptics.calls.empty());
    VibrationMgr::StopContinousHaptic();
    EXPECT_EQ(haptics.calls, (std::vector<Call>{{Call::Kind::Stop}}))
        << "stopping is never held back";
}

TEST_F(VibrationMgrTest, OnAndroidOnlyTheSeriesPlays) {
    ec::Application::SetPlatform(ec::RuntimePlatform::Android);
    VibrationMgr::Vibrate(VibrationType::Success);
    VibrationMgr::VibrateTransient(1.f, 1.f);
    VibrationMgr::ContinousHaptic(1.f, 1.f, 1.f);
    // Half a second, several times the 0.1 s throttle interval, so a throttled pulse would have
    // had time to come.
    for (int i = 0; i < 30; ++i) {
        VibrationMgr::VibrateThrottle(VibrationThrottleType::FIRE_BURN_OBJECT, 0.7f);
        engine.Frame(1.f / 60);
    }
    EXPECT_TRUE(haptics.calls.empty());

    const ec::RoutineHandle series = host->StartCoroutine(
        VibrationMgr::VibrateContinously(VibrationType::MediumImpact, 6, 0.2f, 0.f));
    // Six waits of 0.2 s take 1.2 s, and each may run over by up to a frame, so 1.5 s is enough
    // for the series to end. `times` holds only pulses played during these frames; the count is
    // therefore taken from `haptics.calls`, which also has a pulse played at the start itself.
    const std::vector<float> times = RunAndTime(1.5f);
    ASSERT_EQ(haptics.calls.size(), 6u);
    for (const Call& c : haptics.calls)
        EXPECT_EQ(c, (Call{Call::Kind::Preset, HapticPreset::MediumImpact}));
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.2f, 1.f / 60 + 1e-4f);
    EXPECT_FALSE(Running(series));
}

TEST_F(VibrationMgrTest, ThrottledPulsesComeAboutEveryTenthOfASecond) {
    std::vector<float> times;
    for (int i = 0; i < 60; ++i) {
        engine.Frame(1.f / 60);
        const size_t n = haptics.calls.size();
        VibrationMgr::VibrateThrottle(VibrationThrottleType::FIRE_BURN_OBJECT, 0.7f);
        if (haptics.calls.size() > n) times.push_back(ec::Time::time());
    }
    // A gap must exceed 0.1 s, which is six frames, so rounding decides whether a pulse comes
    // after six frames or seven. Over 60 frames that gives 10 pulses at most (60 / 6) and 8 at
    // least (60 / 7).
    ASSERT_GE(times.size(), 8u);
    EXPECT_LE(times.size(), 10u);
    EXPECT_GT(times.front(), 0.1f) << "the first pulse of a kind waits one interval from the start";
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], 0.1f);
        EXPECT_LT(times[i] - times[i - 1], 0.1f + 1.f / 60 + 1e-4f);
    }
    // The single strength passed to VibrateThrottle fills both values of the transient call.
    for (const Call& c : haptics.calls)
        EXPECT_EQ(c, (Call{Call::Kind::Transient, HapticPreset::Selection, 0.7f, 0.7f}));
}

TEST_F(VibrationMgrTest, SeriesWaitsItsInitialDelayAndEndsAfterTheLastWait) {
    struct Case {
        int count;
        size_t pulses;
        float endsAfter;  // seconds from the start, within a frame
    } cases[] = {{0, 0, 0.5f}, {3, 3, 0.5f + 3 * 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        haptics.calls.clear();
        // The game clock runs on from one case to the next, so times are taken relative to this
        // start.
        const float start = ec::Time::time();
        const ec::RoutineHandle series = host->StartCoroutine(
            VibrationMgr::VibrateContinously(VibrationType::Success, c.count, 0.25f, 0.5f));
        EXPECT_TRUE(haptics.calls.empty());
        float ended = -1.f;
        std::vector<float> times;
        // The 120 frames are 2 s, longer than either case needs. A series that never ends leaves
        // `ended` at -1, which fails the lower bound below.
        for (int i = 0; i < 120 && ended < 0.f; ++i) {
            const size_t n = haptics.calls.size();
            engine.Frame(1.f / 60);
            if (haptics.calls.size() > n) times.push_back(ec::Time::time() - start);
            if (!Running(series)) ended = ec::Time::time() - start;
        }
        EXPECT_EQ(times.size(), c.pulses);
        if (!times.empty()) {
            EXPECT_NEAR(times.front(), 0.5f, 1.f / 60 + 1e-4f);
        }
        // Each wait resumes on the first frame at or past its end, so every wait may add a frame.
        EXPECT_GE(ended, c.endsAfter - 1e-4f);
        // There are `count` waits after pulses plus the initial one. For 3 pulses that is four
        // waits, so up to 4/60 s late: about 1.317 s at the latest.
        EXPECT_LE(ended, c.endsAfter + (c.count + 1) / 60.f + 1e-4f);
    }
}

TEST_F(VibrationMgrTest, SeriesStopsWithItsHost) {
    host->StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::Success, 10, 0.1f, 0.f));
    engine.Frame(1.f / 60);
    const size_t played = haptics.calls.size();
    ec::Destroy(&host->gameObject());
    // Long enough for most of the ten pulses, 0.1 s apart, to have come had the routine outlived
    // its host.
    RunAndTime(1.f);
    EXPECT_EQ(haptics.calls.size(), played);
}

TEST_F(VibrationMgrTest, WithoutSettingsComponentTheSavedSwitchDecides) {
    ec::Destroy(&settings->gameObject());
    // The frame lets the destruction take effect before the instance is checked. `settings` must
    // not be used from here on.
    engine.Frame(1.f / 60);
    ASSERT_EQ(GameSettings::Instance(), nullptr);
    Storage::VibrationEnabled().Set(false);
    VibrationMgr::Vibrate(VibrationType::Success);
    EXPECT_TRUE(haptics.calls.empty());
    Storage::VibrationEnabled().Set(true);
    VibrationMgr::Vibrate(VibrationType::Success);
    EXPECT_EQ(haptics.calls.size(), 1u);
}

}  // namespace
