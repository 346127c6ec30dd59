#include "app/WindowedMain.h"

#include <cstdlib>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "app/StartupTimes.h"
#include "engine/app/Engine.h"
#include "engine/app/Window.h"
#include "engine/app/WindowedRun.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/ProcessMemory.h"

namespace {
constexpr const char* kNoDisplay =
    "emberclutch: no display found; run with --headless --seconds S to play without a window\n";

// A variable that is set but empty counts as no display.
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
}  // namespace

int RunWindowedPlayer(const CommandLine& cl) {
    if (!DisplayAvailable()) {
        std::cerr << kNoDisplay;
        return 1;
    }
    ec::WindowSettings settings;
    const auto x = cl.size.find('x');
    settings.width = std::stoi(cl.size.substr(0, x));
    settings.height = std::stoi(cl.size.substr(x + 1));
    // The content loads on a thread of its own while the window and its GL context are made:
    // neither touches what the other does (the loader reads files and builds assets; the window
    // is SDL's and the driver's), and together they are most of the time to the first frame.
    GameSession session;
    auto loaded =
        std::async(std::launch::async, [&session, &cl] { return session.LoadContent(cl); });
    std::string error;
    auto window = ec::Window::Open(settings, error);
    StartupTimes::Mark("window");
    const std::optional<int> loadFailed = loaded.get();
    ec::ReleaseFreeMemory();
    if (!window) {
        std::cerr << "emberclutch: " << error
                  << "; run with --headless --seconds S to play without a window\n";
        return 1;
    }
    if (loadFailed) return *loadFailed;

    // Scene code sees the real surface from its first Awake on.
    ec::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    if (auto code = session.Start(cl, false)) return *code;
    ec::Engine& engine = session.engine();

    ec::WindowedRunOptions options;
    options.seconds = cl.seconds;
    for (const auto& shot : cl.screenshots) {
        const auto colon = shot.find(':');
        options.screenshots.emplace_back(std::stod(shot.substr(0, colon)), shot.substr(colon + 1));
    }
    options.touchPlatform = ec::Application::isMobilePlatform();
    options.inputScript = cl.inputScript;
    options.recordPath = cl.recordPath;
    if (cl.dtGiven) options.fixedStep = cl.dt;
    options.frameTimesPath = cl.frameTimesPath;
    options.stepDone = [](const char* step) { StartupTimes::Mark(step); };
    // The bot plays beside the mouse: both reach the game through the same input layer.
    AutoplayBot bot;
    ec::InputSystem* input = engine.GetSubsystem<ec::InputSystem>();
    if (cl.autoplay && input) bot.Attach(*input);
    const int code = ec::RunWindowed(engine, *window, options);
    if (cl.autoplay) {
        bot.TraceSummary();
        (cl.tracePath == "-" ? std::cerr : std::cout) << bot.Summary() << "\n";
    }
    return code;
}
