/*
 * Advances the shared clocks one frame at a time: 0.02 real seconds at scale 0.5 add 0.01 to game
 * time.
 */
#include "engine/core/Time.h"

namespace ec {

void Time::BeginFrame(double unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * static_cast<double>(timeScale_);
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    time_ = deltaTime_ = unscaledTime_ = unscaledDeltaTime_ = 0.0;
    timeScale_ = 1.f;
    frameCount_ = 0;
}

}  // namespace ec
