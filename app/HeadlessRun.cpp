#include "app/HeadlessRun.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Trace.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/SaveLocation.h"

namespace {
constexpr const char* kBootScene = "Boot";
}

int RunHeadless(const CommandLine& cl) {
    if (cl.verbose) ec::Log::SetForced(true);
    if (!cl.logPath.empty() && !ec::Log::OpenFile(cl.logPath)) return 1;
    if (!cl.tracePath.empty()) {
        std::string error;
        if (!ec::Trace::Open(cl.tracePath, error)) {
            std::cerr << "emberclutch: " << error << "\n";
            return 1;
        }
    }
    // With the trace on stdout, keep stdout for the trace alone.
    const bool summaryToStdout = cl.tracePath != "-";

    ec::Random::InitState(cl.seed ? *cl.seed
                                  : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));

    // The store outlives the engine: objects may still write while they are destroyed.
    std::unique_ptr<ec::KeyValueStore> store = ec::OpenSaveStore(cl.savePath, cl.fresh);
    ec::ScopedCurrentStore saveScope(*store);

    ec::Engine engine;
    ec::Trace::Attach(engine);
    std::vector<std::string> scenes;
    engine.world().scenes().sceneLoaded.Add([&scenes](ec::Scene& s) { scenes.push_back(s.name()); });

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

    const float dt = static_cast<float>(cl.dt);
    const double limit = *cl.seconds;
    while (!engine.quitRequested() && ec::Time::time() + dt * 0.5 < limit) engine.Frame(dt);

    std::string chain;
    for (const auto& s : scenes) chain += (chain.empty() ? "" : " -> ") + s;
    (summaryToStdout ? std::cout : std::cerr)
        << "Headless run: " << ec::Time::frameCount() << " frames, " << ec::Time::time()
        << " s of game time; scenes: " << chain << "\n";
    ec::Trace::Close();
    return 0;
}
