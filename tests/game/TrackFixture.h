/*
 * Builds a small running level in code and gives tests short ways to feed it. The constructor
 * loads a few JSON assets, then makes the pool, the runner, the manager and the train in that
 * order, and attaches a main egg. From there PickUp and TrainOf grow the train through the eggs'
 * own contact handler, Step runs frames, and Tally, TrainMoney and PopupsShownAt read the outcome.
 */
#pragma once

// A runner, its egg train, the game manager's tallies and the pop-up pool, built in code, with
// eggs made in code (body, wings, horns, an optional amber shell, a box collider). Gates and
// obstacles stand far off the track so nothing meets them by physics: tests hand them eggs
// through their contact handlers, in the order a train would run through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/runner/CashPopup.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/PlayerController.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace tracktest {

class TrackFixture : public ::testing::Test {
protected:
    // 1/64 has an exact float value, so 64 frames add up to exactly one second with no rounding
    // drift.
    static constexpr float kDt = 1.f / 64.f;
    static constexpr int kEggWorth = 10;

    // Content has to be loaded before the objects are made. A new material name in the Const asset
    // needs a file in this list as well.
    TrackFixture() {
        std::vector<std::pair<std::string, std::string>> files = {
            {"GamePoolTemplates/CashPopup.json",
             R"({"kind": "prefab", "root": {"name": "CashPopup",
                "components": [{"type": "CashPopup", "fields": {"poolCount": 2, "cashText": "Label"}}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]}})"},
            {"materials/Broken.json", R"({"kind": "asset", "type": "Material", "fields": {}})"},
            {"materials/Amber.json", R"({"kind": "asset", "type": "Material", "fields": {}})"},
            {"Const.json",
             R"({"kind": "asset", "type": "Const", "fields": {
                "materials": {"eggSecondaryMaterials": ["Skin0", "Skin1", "Skin2", "Skin3", "Skin4", "Skin5"],
                              "eggPrimaryMaterials": ["Skin0"], "amberMaterials": ["Amber"],
                              "brokenEggMaterial": "Broken"},
                "colors": {"AllyHealthbar": "#00FF00", "EnemyHealthbar": "#FF0000"}}})"}};
        // One file for each of the names Skin0 to Skin5 that the Const asset lists.
        for (int i = 0; i < 6; ++i)
            files.emplace_back("materials/Skin" + std::to_string(i) + ".json",
                               R"({"kind": "asset", "type": "Material", "fields": {}})");
        ectest::LoadOrFail(engine, files);
        // A fixed seed, so that whatever draws random numbers does the same in each run.
        ec::Random::InitState(7);

        pool = Make("Pool")->AddComponent<GamePool>();
        runnerObject = Make("Runner");
        runnerObject->SetTag("Player");
        runnerCollider = runnerObject->AddComponent<ec::BoxCollider>();
        runnerCollider->SetTrigger(true);
        runner = runnerObject->AddComponent<PlayerController>();
        gm = Make("GMgr")->AddComponent<GMgr>();
        // Only the component is disabled. Its object stays, and Tally() still reads the run's
        // money from it.
        gm->SetEnabled(false);  // no level loads here
        gm->playerTransform = &runnerObject->transform();
        train = Make("EggTrain")->AddComponent<EggController>();
        train->playerTransform = &runnerObject->transform();
        // Set before the first egg is attached, so no egg joins at another worth.
        train->eggWorth = kEggWorth;
        mainEgg = MakeEgg("MainEgg");
        train->mainEgg = mainEgg;
        // The main egg is attached directly, without the contact that PickUp goes through.
        train->AttachEgg(*mainEgg);
    }

    // Passing false to SetParent keeps the local transform, so a child made here sits at its
    // parent's origin.
    ec::GameObject* Make(const std::string& name, ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go;
    }

    // A free egg, parked far from everything; with `amber` it wears a shell of four pieces.
    Egg* MakeEgg(const std::string& name, bool amber = false) {
        ec::GameObject* root = Make(name);
        root->SetTag("Egg");
        // Eggs stand five units apart: the main egg at x = 100, the next at 105, then 110. Each
        // one made takes a new place, so free eggs do not overlap.
        root->transform().SetPosition({100.f + 5.f * static_cast<float>(made_++), 0.f, 0.f});
        auto* box = root->AddComponent<ec::BoxCollider>();
        box->SetTrigger(true);
        ec::GameObject* body = Make("Body", root);
        auto* bodyRenderer = body->AddComponent<ec::MeshRenderer>();
        std::vector<ec::GameObject*> wings, horns;
        for (int i = 0; i < 5; ++i) wings.push_back(Make("Wings" + std::to_string(i), root));
        for (int i = 0; i < 2; ++i) horns.push_back(Make("Horn" + std::to_string(i), root));
        ec::GameObject* nest = Make("Nest", root);
        ec::GameObject* aura = Make("Healthy", root);
        ec::GameObject* shell = Make("Amber", root);
        std::vector<ec::MeshRenderer*> pieces;
        for (int i = 0; i < 4; ++i) {
            ec::GameObject* piece = Make("Piece" + std::to_string(i), shell);
            pieces.push_back(piece->AddComponent<ec::MeshRenderer>());
            // Kinematic, so gravity does not pull the shell's pieces away from the egg.
            piece->AddComponent<ec::Rigidbody>()->isKinematic = true;
        }
        // Wings, horns, nest and aura start hidden, and the shell shows only on an amber egg, all
        // before the Egg component is added.
        for (ec::GameObject* go : wings) go->SetActive(false);
        for (ec::GameObject* go : horns) go->SetActive(false);
        nest->SetActive(false);
        aura->SetActive(false);
        shell->SetActive(amber);

        // Added after its parts exist and filled before this method returns, so no frame runs with
        // the fields half set.
        Egg* egg = root->AddComponent<Egg>();
        egg->eggObject = body;
        egg->eggMeshRenderer = bodyRenderer;
        egg->attachAmberOnStart = amber;
        for (ec::GameObject* go : wings) egg->wingsObjects.emplace_back(go);
        for (ec::GameObject* go : horns) egg->hornsObjects.emplace_back(go);
        egg->nestObject = nest;
        egg->healthyPSObject = aura;
        egg->amberObject = shell;
        for (ec::MeshRenderer* r : pieces) egg->amberMeshRenderers.emplace_back(r);
        return egg;
    }

    // The runner picks up a new egg through the egg's contact: it earns kEggWorth.
    Egg* PickUp(bool amber = false) {
        // The name is formed before MakeEgg raises the counter. The main egg has used 0, so the
        // first egg picked up is Egg1 unless a test made others itself.
        Egg* egg = MakeEgg("Egg" + std::to_string(made_), amber);
        egg->OnTriggerEnter(*runnerCollider);
        return egg;
    }
    // The main egg and n - 1 picked-up eggs.
    std::vector<Egg*> TrainOf(int n, bool amber = false) {
        // Adds n - 1 eggs whatever the train already holds, so the total is n only when the main
        // egg is alone. TrainOf(1) adds none.
        for (int i = 1; i < n; ++i) PickUp(amber);
        return Eggs();
    }
    // A copy in train order. Eggs that join or leave later do not change it, which lets a test
    // compare before and after.
    std::vector<Egg*> Eggs() const {
        std::vector<Egg*> out;
        for (const auto& e : train->eggs) out.push_back(e.get());
        return out;
    }
    static ec::Collider& ColliderOf(Egg& egg) { return *egg.GetComponent<ec::BoxCollider>(); }

    int64_t Tally() const { return gm->CollectedCurrencyDuringRun(); }
    // Summed from the eggs themselves, independently of the manager's Tally(), so a test can set
    // one against the other.
    int64_t TrainMoney() const {
        int64_t sum = 0;
        for (const auto& e : train->eggs) sum += e->moneyEarnedForEgg;
        return sum;
    }

    // The handed-out pop-ups placed as if shown at world position `at` (either side of it).
    std::vector<CashPopup*> PopupsShownAt(const glm::vec3& at) const {
        std::vector<CashPopup*> out;
        for (const auto& [id, list] : pool->POOL)
            for (const PoolObject& po : list) {
                // Entries still ready in the pool have not been handed out, and their positions
                // mean nothing here.
                if (po.ready || !po.gob) continue;
                const glm::vec3 p = po.gob->transform().position();
                // The inner abs folds left and right together: a pop-up at at.x - kSideOffset or
                // at at.x + kSideOffset gives 0. The match is to a thousandth, so ask before a
                // pop-up has moved.
                const float dx = std::abs(std::abs(p.x - at.x) - CashPopup::kSideOffset);
                if (dx < 1e-3f && std::abs(p.y - (at.y + CashPopup::kRise)) < 1e-3f &&
                    std::abs(p.z - (at.z - CashPopup::kTowardsCamera)) < 1e-3f)
                    out.push_back(po.gob->GetComponent<CashPopup>());
            }
        return out;
    }
    // Empty when the pop-up has no label, so a missing label shows up as a text mismatch and not
    // as a crash.
    std::string PopupText(const CashPopup& popup) const {
        const ec::Text* label = popup.cashText.get();
        return label ? label->text : std::string();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }

    // The declaration order is needed. The store is made first and becomes current before the
    // engine exists; on the way out the engine is destroyed first, while the store is still in
    // place.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ec::Engine engine;
    GamePool* pool = nullptr;
    ec::GameObject* runnerObject = nullptr;
    ec::BoxCollider* runnerCollider = nullptr;
    PlayerController* runner = nullptr;
    GMgr* gm = nullptr;
    EggController* train = nullptr;
    Egg* mainEgg = nullptr;

private:
    // Counts every egg made, the main one included, and gives each its parking place and PickUp
    // its names.
    int made_ = 0;
};

}  // namespace tracktest
