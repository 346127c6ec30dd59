#include "game/core/Level.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"
#include "game/runner/EggController.h"

EC_COMPONENT(Level, "Level") { type.Field("FinishSpawnerTransform", &Level::FinishSpawnerTransform); }

void Level::Awake() {
    eggs.clear();
    for (Egg* egg : GetComponentsInChildren<Egg>()) eggs.emplace_back(egg);
    GMgr* gm = GMgr::Instance();
    if (!gm) return;
    const EggController* train = EggController::Instance();
    if (train && train->mainEgg) gm->eggsOnLevel.push_back(train->mainEgg);
    gm->eggsOnLevel.insert(gm->eggsOnLevel.end(), eggs.begin(), eggs.end());
}
