#include "app/HeadlessRun.h"

#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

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

    // The exact clock: a float one stops advancing after a few days of game time (hours with a
    // small step), and the limit would never be reached.
    const double dt = cl.dt;
    const double limit = *cl.seconds;
    while (!engine.quitRequested() && ec::Time::timeAsDouble() + dt * 0.5 < limit) engine.Frame(dt);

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
    return 0;
}
