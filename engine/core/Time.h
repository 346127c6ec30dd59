#pragma once

#include <cstdint>

namespace ec {

// Frame timing, read by game code as the engine's clock. Written only by the frame loop.
//
// The clocks add up in double: a float sum drifts visibly within an hour at 60 frames per second
// and stops advancing altogether after a few days, and the game is meant to stay open for hours.
// The float accessors are what most callers need (a frame's worth of precision); the AsDouble
// forms are for long-running comparisons such as a run's time limit.
class Time {
public:
    // Scaled game seconds since start, scaled seconds of this frame, real seconds since start.
    static float time() { return static_cast<float>(time_); }
    static float deltaTime() { return static_cast<float>(deltaTime_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
    static double timeAsDouble() { return time_; }
    static double deltaTimeAsDouble() { return deltaTime_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    static int64_t frameCount() { return frameCount_; }
    static float realtimeSinceStartup() { return unscaledTime(); }

    // The frame loop's side: advance by one frame of `unscaledDt` real seconds.
    static void BeginFrame(double unscaledDt);
    static void Reset();

private:
    static inline double time_ = 0.0;
    static inline double deltaTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double unscaledDeltaTime_ = 0.0;
    static inline float timeScale_ = 1.f;
    static inline int64_t frameCount_ = 0;
};

}  // namespace ec
