#pragma once

// The finish area built in code around real eggs: the game manager (no level loads), the egg
// train with its main egg, the end-of-run trigger, the finish line, the merger with its nest
// egg, level bar, level text and launch camera, and one dragon template whose fire the hatching
// sizes. Contacts are handed to the triggers directly, in the order a run would bring them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GMgr.h"
#include "game/finish/Dragon.h"
#include "game/finish/FinishLine.h"
#include "game/finish/FinishMerger.h"
#include "game/finish/FinishRun.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace finishtest {

class FinishFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 64.f;
    static constexpr float kReachScale = 4.f;  // the template's fire reach, above the 3.3 cap

    FinishFixture() {
        ec::Haptics::SetBackend(&haptics);
        std::vector<std::pair<std::string, std::string>> files = {
            {"prefabs/Dragon.json",
             R"({"kind": "prefab", "root": {"name": "Dragon", "tag": "PlayerDragon",
                "components": [{"type": "Dragon", "fields": {"flamePS": "Flame", "flameCollider": "Flame/Reach"}}],
                "children": [{"name": "Flame", "components": [{"type": "ParticleSystem"}],
                              "children": [{"name": "Reach", "tag": "Flame", "scale": [4, 4, 4],
                                            "components": [{"type": "CapsuleCollider", "fields": {"isTrigger": true}}]}]}]}})"},
            {"Const.json",
             R"({"kind": "asset", "type": "Const", "fields": {
                "materials": {"eggPrimaryMaterials": ["Skin0", "Skin1", "Skin2"]},
                "templates": {"dragonTemplates": ["Dragon"]}}})"}};
        for (int i = 0; i < 3; ++i)
            files.emplace_back("materials/Skin" + std::to_string(i) + ".json",
                               R"({"kind": "asset", "type": "Material", "fields": {}})");
        ectest::LoadOrFail(engine, files);
        ec::Random::InitState(7);

        runnerObject = Make("Runner");
        runnerObject->SetTag("Player");
        runnerCollider = runnerObject->AddComponent<ec::BoxCollider>();
        runnerCollider->SetTrigger(true);

        gm = Make("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // no level loads here
        gm->playerTransform = &runnerObject->transform();
        gameCam = Make("GameCam")->AddComponent<ec::VirtualCamera>();
        gameCam->priority = GMgr::kGameCamPriority;
        gm->gameCam = gameCam;

        train = Make("EggTrain")->AddComponent<EggController>();
        train->playerTransform = &runnerObject->transform();
        mainEgg = MakeEgg("MainEgg");
        train->mainEgg = mainEgg;
        train->AttachEgg(*mainEgg);

        BuildFinish();
    }
    ~FinishFixture() override { ec::Haptics::SetBackend(nullptr); }

    ec::GameObject* Make(const std::string& name, ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go;
    }

    // The merger is built inactive so that its editor-set fields are in place when it wakes.
    void BuildFinish() {
        ec::GameObject* area = Make("Finish");
        area->transform().SetPosition({0.f, 0.f, 200.f});
        finishRun = Make("FinishRun", area)->AddComponent<FinishRun>();

        ec::GameObject* m = Make("Merger", area);
        m->SetActive(false);
        m->transform().SetLocalPosition({0.f, 0.f, 10.f});
        group = m->AddComponent<ec::CanvasGroup>();
        merger = m->AddComponent<FinishMerger>();
        nest = Make("Nest", area);
        nest->transform().SetLocalPosition({0.f, 0.f, 12.f});
        nestEgg = MakeEgg("NestEgg");
        fillBackground = Make("FillBackground", m);
        fill = Make("Fill", m)->AddComponent<ec::Image>();
        levelText = Make("LevelText", m)->AddComponent<ec::Text>();
        levelUpPS = Make("LevelUpPS", m)->AddComponent<ec::ParticleSystem>();
        eggInPS = Make("EggInPS", m)->AddComponent<ec::ParticleSystem>();
        launchCam = Make("LaunchCam", area)->AddComponent<ec::VirtualCamera>();
        launchCam->transform().SetLocalPosition(kLaunchCamHome);
        launchCam->priority = -1;
        merger->nestTransform = &nest->transform();
        merger->finishEgg = nestEgg;
        merger->launchCam = launchCam;
        merger->fillBackground = fillBackground;
        merger->Foreground = fill;
        merger->levelUpPS = levelUpPS;
        merger->eggInPS = eggInPS;
        merger->dragonLevelText = levelText;
        m->SetActive(true);

        line = Make("FinishLine", area)->AddComponent<FinishLine>();
        mergeCam = Make("MergeCam", area)->AddComponent<ec::VirtualCamera>();
        mergeCam->priority = -1;
        line->mergeCamera = mergeCam;
        line->finishMerger = merger;
    }

    // A free egg with a body and a box, parked far from everything; with `amber`, in a shell.
    Egg* MakeEgg(const std::string& name, bool amber = false) {
        ec::GameObject* root = Make(name);
        root->SetTag("Egg");
        root->transform().SetPosition({100.f + 5.f * static_cast<float>(made_++), 0.f, 0.f});
        root->AddComponent<ec::BoxCollider>()->SetTrigger(true);
        ec::GameObject* body = Make("Body", root);
        body->AddComponent<ec::MeshRenderer>();
        ec::GameObject* shell = Make("Amber", root);
        shell->SetActive(amber);
        Egg* egg = root->AddComponent<Egg>();
        egg->eggObject = body;
        egg->attachAmberOnStart = amber;
        egg->amberObject = shell;
        return egg;
    }
    // An egg of `level` taken into the train.
    Egg* CarriedEgg(float level, bool amber = false) {
        Egg* egg = MakeEgg("Egg" + std::to_string(made_), amber);
        train->AttachEgg(*egg);
        egg->eggLevel = level;
        return egg;
    }
    static ec::Collider& ColliderOf(Egg& egg) { return *egg.GetComponent<ec::BoxCollider>(); }

    // The train's hover wave after the last pick-up has run (it would stop an egg's jump into
    // the nest); then each egg crosses the finish line, then the runner.
    void CrossLine(const std::vector<Egg*>& eggs) {
        Step(static_cast<int>((0.6f + 0.05f * static_cast<float>(train->EggCount())) / kDt));
        for (Egg* egg : eggs) line->OnTriggerEnter(ColliderOf(*egg));
        line->OnTriggerEnter(*runnerCollider);
    }
    Dragon* HatchedDragon() const {
        const ec::GameObject* go = gm->dragon.get();
        return go ? go->GetComponent<Dragon>() : nullptr;
    }
    // Steps until the dragon has hatched, at most `seconds`.
    bool StepUntilHatched(float seconds = 30.f) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (HatchedDragon()) return true;
            Step();
        }
        return HatchedDragon() != nullptr;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }

    static constexpr glm::vec3 kLaunchCamHome{0.f, 5.f, -3.f};

    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ec::RecordingHaptics haptics;
    ec::Engine engine;
    ec::GameObject* runnerObject = nullptr;
    ec::BoxCollider* runnerCollider = nullptr;
    GMgr* gm = nullptr;
    ec::VirtualCamera* gameCam = nullptr;
    EggController* train = nullptr;
    Egg* mainEgg = nullptr;
    FinishRun* finishRun = nullptr;
    FinishLine* line = nullptr;
    ec::VirtualCamera* mergeCam = nullptr;
    FinishMerger* merger = nullptr;
    ec::CanvasGroup* group = nullptr;
    ec::GameObject* nest = nullptr;
    Egg* nestEgg = nullptr;
    ec::GameObject* fillBackground = nullptr;
    ec::Image* fill = nullptr;
    ec::Text* levelText = nullptr;
    ec::ParticleSystem* levelUpPS = nullptr;
    ec::ParticleSystem* eggInPS = nullptr;
    ec::VirtualCamera* launchCam = nullptr;

private:
    int made_ = 0;
};

}  // namespace finishtest
