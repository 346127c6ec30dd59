#pragma once

// A screen canvas world for the dialog and button tests: a 540 x 960 window, the HUD canvas
// (authored at 1080 x 1920, so one canvas unit is half a pixel) with the HUD manager, the input
// reader, and the polled pointer fed to the UI, as the game runs them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerFeed.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/persistence/DateTime.h"
#include "game/persistence/TimeManager.h"
#include "game/runner/Controls.h"
#include "game/ui/CorvexButton.h"
#include "game/ui/CorvexButtonEventTrigger.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/UIMgr.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace uitest {

// An in-memory save for a fixture that plays game code: list it before UiFixture among the bases,
// so that the save outlives the engine (objects still reach it while the world is torn down).
struct InMemorySave {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
};

class UiFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 64.f;  // exact in binary: waits end on predictable frames
    static constexpr glm::vec2 kScreen{540.f, 960.f};

    UiFixture() {
        ec::Screen::SetSize(540, 960);
        ec::UiSystem::Current()->SetScreenSize(kScreen);
        ec::InstallPointerFeed(engine);
        input = engine.GetSubsystem<ec::InputSystem>();
    }
    ~UiFixture() override { ec::Application::Reset(); }

    // Controls and the HUD canvas, which gives buttons their scale factor.
    void BuildHud() {
        controls = Make("Controls")->AddComponent<Controls>();
        hudCanvas = MakeCanvas("HudCanvas", 0);
        ec::GameObject* hud = Make("HUD");
        hud->SetActive(false);  // its level-phase panels are not part of these tests
        ui = hud->AddComponent<UIMgr>();
        ui->mainCanvas = hudCanvas;
        hud->SetActive(true);
    }

    ec::GameObject* Make(const std::string& name, ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    ec::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
        ec::GameObject* go = Make(name);
        go->AddComponent<ec::RectTransform>();
        auto* canvas = go->AddComponent<ec::Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvas->referenceResolution = {1080.f, 1920.f};
        go->AddComponent<ec::GraphicRaycaster>();
        return canvas;
    }
    // An element centred on its parent, moved by `pos`, in canvas units.
    ec::GameObject* Element(ec::GameObject* parent, const std::string& name, glm::vec2 pos,
                            glm::vec2 size, bool image = true) {
        ec::GameObject* go = Make(name, parent);
        auto* rt = go->AddComponent<ec::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) go->AddComponent<ec::Image>();
        return go;
    }

    // A button as content makes one: its parts are all there before its creation step.
    CorvexButton* Button(ec::GameObject* parent, const std::string& name, glm::vec2 pos,
                         glm::vec2 size) {
        ec::GameObject* go = Element(parent, name, pos, size);
        go->SetActive(false);
        auto* button = go->AddComponent<CorvexButton>();
        go->AddComponent<CorvexButtonEventTrigger>();
        go->SetActive(true);
        return button;
    }
    static CorvexButtonEventTrigger& Trigger(CorvexButton* b) {
        return *b->gameObject().GetComponent<CorvexButtonEventTrigger>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }
    // At least `s` seconds.
    void Seconds(float s) { Step(static_cast<int>(std::ceil(s / kDt - 1e-3f))); }

    // A pointer event at screen pixels (y from the bottom), then one frame.
    void Pointer(ec::InputEvent::Type type, glm::vec2 at) {
        ec::InputEvent e;
        e.type = type;
        e.position = at;
        input->Push(e);
        Step();
    }
    void Press(glm::vec2 at) { Pointer(ec::InputEvent::Type::PointerDown, at); }
    void MoveTo(glm::vec2 at) { Pointer(ec::InputEvent::Type::PointerMove, at); }
    void Release(glm::vec2 at) { Pointer(ec::InputEvent::Type::PointerUp, at); }
    void Tap(glm::vec2 at) {
        Press(at);
        Release(at);
    }
    void Key(ec::KeyCode key) {
        for (auto type : {ec::InputEvent::Type::KeyDown, ec::InputEvent::Type::KeyUp}) {
            ec::InputEvent e;
            e.type = type;
            e.key = key;
            input->Push(e);
            Step();
        }
    }

    ectest::LogCapture log;
    ec::Engine engine;
    ec::InputSystem* input = nullptr;
    Controls* controls = nullptr;
    ec::Canvas* hudCanvas = nullptr;
    UIMgr* ui = nullptr;
};

// The HUD and the dialog canvas on an in-memory save, with the device clock at `clockTicks` (a
// test moves it to jump the clock).
class ClockedDialogs : public InMemorySave, public UiFixture {
protected:
    void SetUp() override {
        TimeManager::SetClock([this] { return clockTicks; });
        ec::ContentErrors errors;
        ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
        BuildHud();
        const auto* canvas = engine.assets().Find<ec::Prefab>("DialogCanvas");
        ASSERT_NE(canvas, nullptr);
        ec::Instantiate(*canvas);
        ASSERT_NE(DialogMgr::Instance(), nullptr);
    }
    void TearDown() override { TimeManager::SetClock({}); }

    int64_t clockTicks =
        Corvex::PersistenceStorage::DateTime::FromCivil(2026, 12, 24, 12, 0, 0).ticks;
};

}  // namespace uitest
