#include "game/world/Finish.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"

EC_COMPONENT(Finish, "Finish") {}

void Finish::ResetFinishForNewLevel() {
    const GMgr* gm = GMgr::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    const ec::Transform* spawner = level ? level->FinishSpawnerTransform.get() : nullptr;
    if (!spawner) return;
    const glm::vec3 p = spawner->position();
    transform().SetPosition({p.x, 0.f, p.z});
}
