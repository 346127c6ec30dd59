#pragma once

#include <cstdint>

namespace ec {

// Frame timing, read by game code as the engine's clock. Written only by the frame loop.
class Time {
public:
    static float time() { return time_; }                  // scaled game seconds since start
    static float deltaTime() { return deltaTime_; }        // scaled seconds of this frame
    static float unscaledTime() { return unscaledTime_; }  // real seconds since start
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    static int64_t frameCount() { return frameCount_; }
    static float realtimeSinceStartup() { return unscaledTime_; }

    // The frame loop's side: advance by one frame of `unscaledDt` real seconds.
    static void BeginFrame(float unscaledDt);
    static void Reset();

private:
    static inline float time_ = 0.f;
    static inline float deltaTime_ = 0.f;
    static inline float unscaledTime_ = 0.f;
    static inline float unscaledDeltaTime_ = 0.f;
    static inline float timeScale_ = 1.f;
    static inline int64_t frameCount_ = 0;
};

}  // namespace ec
