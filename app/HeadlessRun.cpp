#include "app/HeadlessRun.h"

#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace {
constexpr double kSecondsPerLevelCap = 600.0;
// After the last level's landing: time for its reward to be claimed and the next level to load.
constexpr double kClaimWait = 10.0;
}  // namespace

int RunHeadless(const CommandLine& cl) {
    std::vector<std::string> scenes;
    GameSession session;
    if (auto code = session.Open(cl, true)) return *code;
    ec::Engine& engine = session.engine();
    scenes.push_back(engine.world().scenes().activeScene().name());
    engine.world().scenes().sceneLoaded.Add(
        [&scenes](ec::Scene& s) { scenes.push_back(s.name()); });
    AutoplayBot bot;
    ec::InputSystem* input = engine.GetSubsystem<ec::InputSystem>();
    if (cl.autoplay && input) bot.Attach(*input);

    StepHeadless(session, cl);

    std::string chain;
    for (const auto& s : scenes) chain += (chain.empty() ? "" : " -> ") + s;
    // With the trace on stdout, stdout is for the trace alone.
    std::ostream& out = cl.tracePath == "-" ? std::cerr : std::cout;
    out << "Headless run: " << ec::Time::frameCount() << " frames, " << std::fixed
        << std::setprecision(2) << ec::Time::timeAsDouble() << " s of game time; scenes: " << chain
        << "\n";
    if (cl.autoplay) {
        bot.TraceSummary();
        out << bot.Summary() << "\n";
    }
    if (cl.levels) {
        out << "Levels completed: " << session.levelsCompleted() << " of " << *cl.levels << "\n";
        if (session.levelsCompleted() < *cl.levels) {
            std::cerr << "emberclutch: stopped after " << std::fixed << std::setprecision(2)
                      << ec::Time::timeAsDouble() << " s of game time with "
                      << session.levelsCompleted() << " of " << *cl.levels << " levels completed\n";
            return 1;
        }
    }
    return 0;
}

void StepHeadless(GameSession& session, const CommandLine& cl,
                  const std::function<void()>& afterFrame) {
    ec::Engine& engine = session.engine();
    // The exact clock: a float one stops advancing after a few days of game time (hours with a
    // small step), and the limit would never be reached.
    const double dt = cl.dt;
    // With --levels alone, a run that cannot finish its levels (a stuck bot, content without a
    // finish) still ends: ten minutes of game time per level is far more than any level takes.
    const double limit = cl.seconds ? *cl.seconds : kSecondsPerLevelCap * cl.levels.value_or(1);
    const auto levelsDone = [&session] {
        const std::optional<double> at = session.levelsReachedAt();
        return at && ec::Time::timeAsDouble() >= *at + kClaimWait;
    };
    while (!engine.quitRequested() && !levelsDone() &&
           ec::Time::timeAsDouble() + dt * 0.5 < limit) {
        engine.Frame(dt);
        if (afterFrame) afterFrame();
    }
}
