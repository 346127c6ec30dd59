#include "app/StartupTimes.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

// Steps of start-up by name, with their end in ms since process start.
std::vector<std::pair<const char*, double>>& Marks() {
    static std::vector<std::pair<const char*, double>> marks;
    return marks;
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

void StartupTimes::Mark(const char* step) {
    // Steps may end on the content loader's thread beside the window's.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    Marks().emplace_back(step, MsSince(kProcessStart, SteadyClock::now()));
}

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
            nlohmann::json steps = nlohmann::json::object();
            std::string stepText;
            for (const auto& [step, ms] : Marks()) {
                steps[step] = ms;
                char part[64];
                std::snprintf(part, sizeof part, "%s %.1f ms, ", step, ms);
                stepText += part;
            }
            ec::Trace::Record("startup", {{"firstFrameMs", first.ms},
                                          {"interactiveMs", interactive.ms},
                                          {"interactiveFrame", interactive.frame},
                                          {"interactiveGameTime", interactive.gameTime},
                                          {"steps", steps},
                                          {"processStartEpochMs", EpochMs(kProcessStartWall)}});
            std::fprintf(stderr,
                         "Start-up: %sfirst frame %.1f ms, start button usable %.1f ms (frame "
                         "%lld, %.2f s of game time) after process start\n",
                         stepText.c_str(), first.ms, interactive.ms,
                         static_cast<long long>(interactive.frame), interactive.gameTime);
        }
    });
}
