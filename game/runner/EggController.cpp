#include "game/runner/EggController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"

using Corvex::Constants::Const;

EC_COMPONENT(EggController, "EggController") {
    type.Field("eggWorth", &EggController::eggWorth);
    type.Field("playerTransform", &EggController::playerTransform);
    type.Field("mainEgg", &EggController::mainEgg);
    type.Field("zOffset", &EggController::zOffset);
    type.Field("LerpXSpeed", &EggController::LerpXSpeed);
    type.Field("RowIndexSpeedMax", &EggController::RowIndexSpeedMax);
    type.Field("RowIndexSpeedInterval", &EggController::RowIndexSpeedInterval);
}

void EggController::Awake() {
    Storage::OnPlayerEggLevelChanged.Add(this, &EggController::ChangeEggs);
    ComponentSingleton<EggController>::Awake();
}

void EggController::OnDestroy() { Storage::OnPlayerEggLevelChanged.Remove(this, &EggController::ChangeEggs); }

float EggController::FollowFactor(int index) const {
    return std::max(0.2f, RowIndexSpeedMax - RowIndexSpeedInterval * static_cast<float>(index));
}

void EggController::LateUpdate() {
    ec::Transform* runner = playerTransform.get();
    if (!runner) return;
    const glm::vec3 runnerPos = runner->position();
    const bool endOfRunner = GMgr::Instance() && GMgr::Instance()->endOfRunner;
    float leaderX = runnerPos.x;
    for (size_t i = 0; i < eggs.size(); ++i) {
        Egg* egg = eggs[i].get();
        if (!egg || egg->reachedToFinish || !egg->attachedToPlayer) continue;
        ec::Transform& t = egg->transform();
        const glm::vec3 p = t.position();
        RowIndexMultiplier = FollowFactor(static_cast<int>(i));
        if (i == 0 || endOfRunner) leaderX = runnerPos.x;
        const float k = std::clamp(ec::Time::deltaTime() * LerpXSpeed * RowIndexMultiplier, 0.f, 1.f);
        const float x = p.x + (leaderX - p.x) * k;
        t.SetPosition({x, p.y, runnerPos.z + zOffset * static_cast<float>(i)});
        leaderX = x;
    }
}

void EggController::AttachEgg(Egg& egg) {
    egg.gameObject().SetTag("PlayerEgg");
    egg.transform().SetParent(&transform());
    eggs.emplace_back(&egg);
    egg.attachedToPlayer = true;
    if (eggs.size() == 1) egg.isMainEgg = true;
}

void EggController::ChangeEggs() {
    GMgr* gm = GMgr::Instance();
    if (!gm) return;
    const auto& materials = Const::Materials().eggPrimaryMaterials;
    const float level = Storage::PlayerEggLevel();
    for (size_t i = 0; i < gm->eggsOnLevel.size(); ++i) {
        Egg* egg = gm->eggsOnLevel[i].get();
        if (!egg) continue;
        if (!materials.empty()) {
            const int m = static_cast<int>(std::trunc((level + 0.08f) * 12.5f)) % static_cast<int>(materials.size());
            if (ec::MeshRenderer* r = egg->eggMeshRenderer.get()) r->sharedMaterial = materials[static_cast<size_t>(std::abs(m))];
        }
        const ec::GameObject* body = egg->eggObject.get();
        const glm::vec3 bodyPos = body ? body->transform().position() : egg->transform().position();
        ec::Tweens::Jump(egg->transform(), {bodyPos.x, 0.f, bodyPos.z}, 0.7f, 1, 0.5f)
            .SetDelay(static_cast<float>(i) * 0.06f);
        egg->eggLevel = level;
    }
}
