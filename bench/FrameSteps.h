#pragma once

// Where a benchmark's frame time goes, step by step. The marks hang on the engine's own phase
// hooks, added after every subsystem's handler, so each mark falls at the end of its phase:
//
//   input | physics step and trigger events | Start, Update, routines, tweens | LateUpdate,
//   camera brain | render and the rest of the frame
//
// Attach before the frames to be measured; Reset when the measured frames begin. Four clock reads
// a frame (well under 1% of the frames measured here).

#include <array>
#include <chrono>

#include "engine/app/Engine.h"

class FrameSteps {
public:
    enum Step { Physics, UpdateAndTweens, LateUpdate, Count };

    explicit FrameSteps(ec::Engine& engine) {
        engine.AddPhaseHandler(ec::FramePhase::Input, [this] { last_ = Now(); });
        engine.AddPhaseHandler(ec::FramePhase::Physics, [this] { Lap(Physics); });
        engine.AddPhaseHandler(ec::FramePhase::Tweens, [this] { Lap(UpdateAndTweens); });
        engine.AddPhaseHandler(ec::FramePhase::CameraBrain, [this] { Lap(LateUpdate); });
    }
    FrameSteps(const FrameSteps&) = delete;
    FrameSteps& operator=(const FrameSteps&) = delete;

    void Reset() { seconds_.fill(0.0); }
    // Seconds spent in a step over every frame since the last Reset.
    double seconds(Step step) const { return seconds_[step]; }

private:
    using Clock = std::chrono::steady_clock;
    static Clock::time_point Now() { return Clock::now(); }
    void Lap(Step step) {
        const auto now = Now();
        seconds_[step] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

    Clock::time_point last_{};
    std::array<double, Count> seconds_{};
};
