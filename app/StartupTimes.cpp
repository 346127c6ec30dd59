#include "app/StartupTimes.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/AutoplayBot.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point kProcessStart = SteadyClock::now();
const std::chrono::system_clock::time_point kProcessStartWall = std::chrono::system_clock::now();

double MsSince(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double EpochMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// A milestone: wall time since process start, and the frame and game time it was reached in.
struct Milestone {
    double ms = 0.0;
    int64_t frame = 0;
    double gameTime = 0.0;
};

}  // namespace

struct StartupTimes::State {
    std::optional<Milestone> firstFrame;
    bool done = false;
};

StartupTimes::StartupTimes(ec::Engine& engine) : state_(std::make_shared<State>()) {
    // Checked at the start of each frame: the frame before it has been drawn and shown by then.
    engine.AddPhaseHandler(ec::FramePhase::Input, [state = state_] {
        if (state->done) return;
        const auto now = SteadyClock::now();
        const int64_t frame = ec::Time::frameCount();
        if (frame <= 1) return;  // the first frame is still ahead of us
        const double previousGameTime = ec::Time::timeAsDouble() - ec::Time::deltaTimeAsDouble();
        if (!state->firstFrame)
            state->firstFrame = Milestone{MsSince(kProcessStart, now), 1, previousGameTime};
        // The button as the previous frame left it (the input of this frame has not reached it).
        if (AutoplayBot::LookAtStartButton().pressable) {
            state->done = true;
            const Milestone interactive{MsSince(kProcessStart, now), frame - 1, previousGameTime};
            const auto& first = *state->firstFrame;
            ec::Trace::Record("startup", {{"firstFrameMs", first.ms},
                                          {"interactiveMs", interactive.ms},
                                          {"interactiveFrame", interactive.frame},
                                          {"interactiveGameTime", interactive.gameTime},
                                          {"processStartEpochMs", EpochMs(kProcessStartWall)}});
            char line[160];
            std::snprintf(line, sizeof line,
                          "Start-up: first frame after %.1f ms, start button usable after %.1f ms "
                          "(frame %lld, %.2f s of game time)",
                          first.ms, interactive.ms, static_cast<long long>(interactive.frame),
                          interactive.gameTime);
            std::fprintf(stderr, "%s\n", line);
        }
    });
}
