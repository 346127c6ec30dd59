/*
 * Sets up the state a run of the game needs, in dependency order, and takes it down again in the
 * destructor. LoadContent opens the log and trace, seeds the random numbers, installs the save and
 * analytics, then creates the engine and loads its content; Start adds input and the level
 * listeners and enters the first scene. Start uses the engine LoadContent made, so it may only
 * follow a LoadContent that returned nothing. Log, trace and input script failures print a reason
 * or return a code at once, and the destructor copes with whatever part was set up.
 */
#include "app/GameSession.h"

#include <chrono>
#include <iostream>

#include "app/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/SaveLocation.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GMgr.h"

GameSession::~GameSession() {
    // An id of 0 means the listener was never added, as when loading failed before Start. The
    // callbacks hold `this`, so they have to leave the game's events before the session goes.
    if (landedListener_) GMgr::OnDragonLand.Remove(landedListener_);
    if (loadedListener_) GMgr::OnLevelLoaded.Remove(loadedListener_);
    // Reverse order of Open: input, engine (objects may still save and report), analytics, save.
    input_.reset();
    display_.reset();
    engine_.reset();
    // Unset only after the engine is gone, so its objects can still report, but before the backend
    // is freed, so no pointer to it is left behind.
    ec::Analytics::SetBackend(nullptr);
    analytics_.reset();
    // The scope was made from *store_, so it ends before the store it refers to.
    storeScope_.reset();
    store_.reset();
    if (traceOpen_) ec::Trace::Close();
}

std::optional<int> GameSession::Open(const CommandLine& cl, bool scriptedInput) {
    if (auto code = LoadContent(cl)) return code;
    return Start(cl, scriptedInput);
}

std::optional<int> GameSession::LoadContent(const CommandLine& cl) {
    if (cl.verbose) ec::Log::SetForced(true);
    if (!cl.logPath.empty() && !ec::Log::OpenFile(cl.logPath)) return 1;
    if (!cl.tracePath.empty()) {
        std::string error;
        if (!ec::Trace::Open(cl.tracePath, error)) {
            std::cerr << "emberclutch: " << error << "\n";
            return 1;
        }
        traceOpen_ = true;
    }
    // The same seed repeats the same random sequence; without one, the clock makes each run
    // differ.
    ec::Random::InitState(
        cl.seed
            ? *cl.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));

    ec::RuntimePlatform platform = ec::Application::hostPlatform();
    if (!cl.platform.empty()) ec::Application::ParsePlatform(cl.platform, platform);
    ec::Application::SetPlatform(platform);

    // The save outlives the engine: objects may still write while they are destroyed.
    store_ = ec::OpenSaveStore(cl.savePath, cl.fresh);
    storeScope_.emplace(*store_);

    // Analytics lines go beside the save; a fresh run keeps them in the trace only.
    if (cl.fresh) {
        analytics_ = std::make_unique<ec::RecordingAnalytics>();
    } else {
        const auto save =
            cl.savePath.empty() ? ec::DefaultSavePath() : std::filesystem::path(cl.savePath);
        analytics_ =
            std::make_unique<ec::FileAnalytics>((save.parent_path() / "analytics.jsonl").string());
    }
    ec::Analytics::SetBackend(analytics_.get());

    engine_ = std::make_unique<ec::Engine>();
    ec::Trace::Attach(engine_->world().scenes());
    const auto folder = ec::FindContentFolder();
    if (folder.empty()) {
        std::cerr << "emberclutch: the content folder was not found\n";
        return 2;
    }
    ec::ContentErrors errors;
    // Started from the boot scene, the game needs the whole chain and its constants.
    if (engine_->LoadContent(folder, errors) && cl.scene.empty())
        CheckGameCanStart(engine_->assets(), errors);
    // Loading and the start check add to one list, so all their problems are printed together
    // before the run ends with code 2.
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << e.ToString() << "\n";
        return 2;
    }
    // Checked: the levels wait as text until they are played.
    engine_->assets().DropTemplatesKeptAsText();
    StartupTimes::Mark("content");
    return std::nullopt;
}

std::optional<int> GameSession::Start(const CommandLine& cl, bool scriptedInput) {
    ec::InputSystem* input = engine_->GetSubsystem<ec::InputSystem>();
    if (scriptedInput) {
        // Without a window the screen is the --size the run was given, for layout and input alike.
        const int w = cl.width, h = cl.height;
        ec::Screen::SetSize(w, h);
        if (ec::UiSystem* ui = engine_->GetSubsystem<ec::UiSystem>())
            ui->SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
        ec::InstallPointerFeed(*engine_);
        display_ = std::make_unique<ec::HeadlessDisplay>(*engine_);
    }
    if (cl.startupTimes) startup_ = std::make_unique<StartupTimes>(*engine_);
    if (scriptedInput && input) {
        input_ = std::make_unique<ec::InputSession>();
        std::string error;
        if (!input_->Start(*input, nullptr, cl.inputScript, cl.recordPath,
                           ec::Application::isMobilePlatform(), error)) {
            std::cerr << "emberclutch: " << error << "\n";
            return 2;
        }
    }

    // The target is copied because `cl` is only borrowed for this call, while the listener lives
    // as long as the session. The test is for equality, so with a target of 3 only the third
    // landing sets the time and a fourth would not move it.
    landedListener_ = GMgr::OnDragonLand.Add([this, target = cl.levels] {
        ++levelsCompleted_;
        if (target && levelsCompleted_ == *target) levelsReachedAt_ = ec::Time::timeAsDouble();
    });
    // Loads before the target is reached do nothing here; the first one after it ends the run.
    loadedListener_ = GMgr::OnLevelLoaded.Add([this] {
        if (levelsReachedAt_) engine_->RequestQuit();
    });

    // The listeners are already in place, so nothing the first scene announces while starting is
    // missed.
    const std::string first = cl.scene.empty() ? kBootScene : cl.scene;
    if (!engine_->StartScene(first)) {
        std::cerr << "emberclutch: there is no scene '" << first << "'\n";
        return 2;
    }
    StartupTimes::Mark("scene");
    return std::nullopt;
}
