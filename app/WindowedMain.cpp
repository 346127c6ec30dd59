#include "app/WindowedMain.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iostream>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Trace.h"
#include "engine/app/Window.h"
#include "engine/app/WindowedRun.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"

namespace {
constexpr const char* kBootScene = "Boot";
constexpr const char* kNoDisplay =
    "emberclutch: no display found; run with --headless --seconds S to play without a window\n";

// Analytics lines go beside the save: next to --save, else in the default save folder.
std::filesystem::path AnalyticsPath(const CommandLine& cl) {
    namespace fs = std::filesystem;
    if (!cl.savePath.empty()) return fs::path(cl.savePath).parent_path() / "analytics.jsonl";
    fs::path dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = fs::path(home) / ".local" / "share";
    else
        return "analytics.jsonl";
    dir /= "emberclutch";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir / "analytics.jsonl";
}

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
    std::string error;
    auto window = ec::Window::Open(settings, error);
    if (!window) {
        std::cerr << "emberclutch: " << error << "; run with --headless --seconds S to play without a window\n";
        return 1;
    }

    if (cl.verbose) ec::Log::SetForced(true);
    if (!cl.logPath.empty() && !ec::Log::OpenFile(cl.logPath)) return 1;
    if (!cl.tracePath.empty() && !ec::Trace::Open(cl.tracePath, error)) {
        std::cerr << "emberclutch: " << error << "\n";
        return 1;
    }
    ec::Random::InitState(cl.seed ? *cl.seed
                                  : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Scene code sees the real surface from its first Awake on.
    ec::Screen::SetSize(window->drawableWidth(), window->drawableHeight());

    ec::RuntimePlatform platform = ec::Application::hostPlatform();
    if (!cl.platform.empty()) ec::Application::ParsePlatform(cl.platform, platform);
    ec::Application::SetPlatform(platform);
    ec::FileAnalytics analytics(AnalyticsPath(cl).string());
    ec::Analytics::SetBackend(&analytics);
    struct AnalyticsScope {
        ~AnalyticsScope() { ec::Analytics::SetBackend(nullptr); }
    } analyticsScope;

    ec::Engine engine;
    ec::Trace::Attach(engine);
    const auto folder = ec::FindContentFolder();
    if (folder.empty()) {
        std::cerr << "emberclutch: the content folder was not found\n";
        return 2;
    }
    ec::ContentErrors errors;
    if (!engine.LoadContent(folder, errors)) {
        for (const auto& e : errors) std::cerr << e.ToString() << "\n";
        return 2;
    }
    const std::string first = cl.scene.empty() ? kBootScene : cl.scene;
    if (!engine.StartScene(first)) {
        std::cerr << "emberclutch: there is no scene '" << first << "'\n";
        return 2;
    }

    ec::WindowedRunOptions options;
    options.seconds = cl.seconds;
    for (const auto& shot : cl.screenshots) {
        const auto colon = shot.find(':');
        options.screenshots.emplace_back(std::stod(shot.substr(0, colon)), shot.substr(colon + 1));
    }
    options.touchPlatform = ec::Application::isMobilePlatform();
    options.inputScript = cl.inputScript;
    const int code = ec::RunWindowed(engine, *window, options);
    ec::Trace::Close();
    return code;
}
