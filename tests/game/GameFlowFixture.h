#pragma once

// The main game scene in miniature: the game manager with its fade overlay, HUD, runner, egg train,
// finish and runner camera, built in code over an in-memory save, with level templates and the
// constants asset loaded from in-memory JSON.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/runner/Controls.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/PlayerController.h"
#include "game/ui/CurrencyMainPanel.h"
#include "game/ui/UIMgr.h"
#include "game/world/Finish.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace flowtest {

// A level template named `name`: a Level root whose finish spawner stands at z = 100 + index,
// `eggs` eggs on its track, each with its body, and one egg switched off in the content.
inline std::string LevelPrefab(const std::string& name, int index, int eggs) {
    nlohmann::json children = nlohmann::json::array();
    children.push_back({{"name", "FinishSpawner"}, {"position", {0, 0, 100 + index}}});
    for (int i = 0; i <= eggs; ++i) {
        const std::string egg = "Egg" + std::to_string(i);
        children.push_back(
            {{"name", egg},
             {"active", i < eggs},
             {"position", {0, 0, 10 + 5 * i}},
             {"components", {{{"type", "Egg"}, {"fields", {{"eggObject", egg + "/Body"}}}}}},
             {"children", {{{"name", "Body"}}}}});
    }
    const nlohmann::json prefab = {
        {"kind", "prefab"},
        {"root",
         {{"name", name},
          {"components",
           {{{"type", "Level"}, {"fields", {{"FinishSpawnerTransform", "FinishSpawner"}}}}}},
          {"children", children}}}};
    return prefab.dump();
}

// Level templates L0 .. L(n-1) (level i carries i + 1 eggs) and the constants asset listing them.
inline std::vector<std::pair<std::string, std::string>> LevelContent(int n) {
    std::vector<std::pair<std::string, std::string>> files;
    nlohmann::json names = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        const std::string name = "L" + std::to_string(i);
        files.emplace_back("levels/" + name + ".json", LevelPrefab(name, i, i + 1));
        names.push_back(name);
    }
    const nlohmann::json constAsset = {
        {"kind", "asset"}, {"type", "Const"}, {"fields", {{"templates", {{"levels", names}}}}}};
    files.emplace_back("Const.json", constAsset.dump());
    return files;
}

// The run trace written to a temporary file for the life of the object.
class ScopedTrace {
public:
    ScopedTrace() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("ec-flow-trace-" + std::to_string(::getpid()) + ".jsonl"))
                    .string();
        std::string error;
        opened_ = ec::Trace::Open(path_, error);
        EXPECT_TRUE(opened_) << error;
    }
    ~ScopedTrace() {
        ec::Trace::Close();
        std::remove(path_.c_str());
    }
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;

    // Every record of this kind written so far.
    std::vector<nlohmann::json> Records(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) {
            const auto rec = nlohmann::json::parse(line, nullptr, false);
            if (!rec.is_discarded() && rec.value("kind", "") == kind) out.push_back(rec);
        }
        return out;
    }

private:
    std::string path_;
    bool opened_ = false;
};

// A platform and the kind of pointer that plays on it, for tests run on both input paths (the
// desktop reads the pointer through Controls, phones read touch 0).
struct Device {
    const char* name;
    ec::RuntimePlatform platform;
    ec::InputEvent::Source source;
};
inline void PrintTo(const Device& d, std::ostream* os) {
    *os << d.name;
}

class GameFlowFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 64.f;  // exact in binary, so waits end on predictable frames

    GameFlowFixture() {
        ec::Screen::SetSize(540, 960);
        ec::Analytics::SetBackend(&analytics);
        input = engine.GetSubsystem<ec::InputSystem>();
    }
    ~GameFlowFixture() override {
        ec::Analytics::SetBackend(nullptr);
        ec::Application::Reset();
    }

    void LoadLevels(int n) { ectest::LoadOrFail(engine, LevelContent(n)); }

    ec::GameObject* Make(const std::string& name, ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go;
    }

    // Builds the scene; the game manager comes last and starts the first load on the next frame.
    void BuildScene() {
        controls = Make("Controls")->AddComponent<Controls>();

        ec::GameObject* fadeObject = Make("ScreenLoadTransition");
        fadeGroup = fadeObject->AddComponent<ec::CanvasGroup>();
        fadeGroup->alpha = 0.f;
        fadeGroup->interactable = false;
        fadeGroup->blocksRaycasts = false;
        fade = fadeObject->AddComponent<ScreenLoadTransition>();
        fade->canvasGroup = fadeGroup;
        fadeObject->SetActive(false);

        ec::GameObject* hud = Make("HUD");
        ui = hud->AddComponent<UIMgr>();
        ui->beforeRunUI = Make("BeforeRun", hud);
        ui->duringRunUI = Make("DuringRun", hud);
        ui->afterRunUI = Make("AfterRun", hud);
        ui->cashInHandCanvas = Make("CashInHand", hud);
        ui->CurrencyDuringFinishPanel = Make("FinishMoney", hud);
        ui->dragToMoveButton = Make("DragToMove", hud);
        ui->currencyDuringGameText = Make("RunMoneyText", hud)->AddComponent<ec::Text>();
        ui->currencyDuringFinishText = Make("FinishMoneyText", hud)->AddComponent<ec::Text>();
        ui->levelText = Make("LevelText", hud)->AddComponent<ec::Text>();
        for (ec::GameObject* panel :
             {ui->duringRunUI.get(), ui->afterRunUI.get(), ui->cashInHandCanvas.get(),
              ui->CurrencyDuringFinishPanel.get()})
            panel->SetActive(false);

        runnerObject = Make("Runner");
        runnerObject->transform().SetPosition({3.f, 0.f, 42.f});  // where the last run left it
        runner = runnerObject->AddComponent<PlayerController>();
        runner->StepBack = false;

        ec::GameObject* trainObject = Make("EggTrain");
        train = trainObject->AddComponent<EggController>();
        train->playerTransform = &runnerObject->transform();
        ec::GameObject* mainEggObject = Make("MainEgg");
        ec::GameObject* body = Make("Body", mainEggObject);
        mainEgg = mainEggObject->AddComponent<Egg>();
        mainEgg->eggObject = body;
        train->mainEgg = mainEgg;

        finish = Make("Finish")->AddComponent<Finish>();
        gameCam = Make("GameCam")->AddComponent<ec::VirtualCamera>();
        gameCam->priority = 0;

        gm = Make("GMgr")->AddComponent<GMgr>();
        gm->finish = finish;
        gm->playerTransform = &runnerObject->transform();
        gm->gameCam = gameCam;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }
    // Steps until the running level load has finished; false if it is still running after 2 s.
    bool FinishLoad() {
        Step();
        for (int i = 0; i < 128 && gm->LevelLoading(); ++i) Step();
        return !gm->LevelLoading();
    }
    void Key(ec::KeyCode key) {
        ec::InputEvent down;
        down.type = ec::InputEvent::Type::KeyDown;
        down.key = key;
        input->Push(down);
        Step();
        ec::InputEvent up = down;
        up.type = ec::InputEvent::Type::KeyUp;
        input->Push(up);
        Step();
    }

    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ec::RecordingAnalytics analytics;
    ec::Engine engine;
    ec::InputSystem* input = nullptr;

    Controls* controls = nullptr;
    ScreenLoadTransition* fade = nullptr;
    ec::CanvasGroup* fadeGroup = nullptr;
    UIMgr* ui = nullptr;
    ec::GameObject* runnerObject = nullptr;
    PlayerController* runner = nullptr;
    EggController* train = nullptr;
    Egg* mainEgg = nullptr;
    Finish* finish = nullptr;
    ec::VirtualCamera* gameCam = nullptr;
    GMgr* gm = nullptr;
};

}  // namespace flowtest
