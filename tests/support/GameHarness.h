#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessDisplay.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/UiSystem.h"

namespace ectest {

// The shipped game, headless, in this process: an in-memory save, recording analytics, the real
// content folder, a portrait screen and pointer input pushed by the caller. For scenario tests and
// benchmarks that drive the real scenes frame by frame.
class GameHarness {
public:
    explicit GameHarness(int width = 540, int height = 960,
                         ec::RuntimePlatform platform = ec::RuntimePlatform::LinuxPlayer)
        : scope_(store) {
        ec::Application::SetPlatform(platform);
        ec::Analytics::SetBackend(&analytics);
        engine = std::make_unique<ec::Engine>();
        ec::Screen::SetSize(width, height);
        if (ec::UiSystem* ui = engine->GetSubsystem<ec::UiSystem>())
            ui->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        ec::InstallPointerFeed(*engine);
        // As in a headless run of the game: a rendering size the boot asks for is taken at once.
        display_ = std::make_unique<ec::HeadlessDisplay>(*engine);
        input_ = engine->GetSubsystem<ec::InputSystem>();
        if (input_) input_->SetTouchEmulation(ec::Application::isMobilePlatform());
        ec::ContentErrors errors;
        contentLoaded_ = engine->LoadContent(ec::FindContentFolder(), errors);
        for (const auto& e : errors) contentErrors_ += e.ToString() + "\n";
    }
    ~GameHarness() {
        display_.reset();
        engine.reset();
        ec::Analytics::SetBackend(nullptr);
        ec::Application::SetPlatform(ec::Application::hostPlatform());
        // A player's boot switches the log off for the process; the next test wants it back.
        ec::Log::SetEnabled(true);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    bool contentLoaded() const { return contentLoaded_; }
    const std::string& contentErrors() const { return contentErrors_; }

    bool Start(const std::string& scene) { return contentLoaded_ && engine->StartScene(scene); }
    void Frame() { engine->Frame(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    // Steps until `done` holds or `limit` seconds of game time have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, float limit) {
        const float end = ec::Time::time() + limit;
        while (!done()) {
            if (ec::Time::time() >= end) return false;
            Frame();
        }
        return true;
    }

    // The mouse (the finger in phone mode), in screen pixels with y from the bottom.
    void Down(float x, float y) { Push(ec::InputEvent::Type::PointerDown, x, y); }
    void Move(float x, float y) { Push(ec::InputEvent::Type::PointerMove, x, y); }
    void Up(float x, float y) { Push(ec::InputEvent::Type::PointerUp, x, y); }

    static constexpr float kDt = 1.f / 60.f;

    ec::MemoryKeyValueStore store;
    ec::RecordingAnalytics analytics;
    std::unique_ptr<ec::Engine> engine;

private:
    void Push(ec::InputEvent::Type type, float x, float y) {
        if (!input_) return;
        ec::InputEvent e;
        e.type = type;
        e.source = ec::InputEvent::Source::Mouse;
        e.position = {x, y};
        input_->Push(e);
    }

    ec::ScopedCurrentStore scope_;
    std::unique_ptr<ec::HeadlessDisplay> display_;
    ec::InputSystem* input_ = nullptr;
    bool contentLoaded_ = false;
    std::string contentErrors_;
};

}  // namespace ectest
