#include "game/core/Level.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"
#include "game/runner/EggController.h"

EC_COMPONENT(Level, "Level") { type.Field("FinishSpawnerTransform", &Level::FinishSpawnerTransform); }

namespace {

// Whether `go` stands active under `root`: itself and every object between them switched on.
// While a level is being instantiated its root wakes before its children are activated, so their
// activeInHierarchy cannot be asked yet.
bool ActiveUnder(const ec::GameObject& go, const ec::GameObject& root) {
    for (const ec::Transform* t = &go.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

}  // namespace

void Level::Awake() {
    eggs.clear();
    for (Egg* egg : GetComponentsInChildren<Egg>(/*includeInactive*/ true))
        if (egg->enabled() && ActiveUnder(egg->gameObject(), gameObject())) eggs.emplace_back(egg);
    GMgr* gm = GMgr::Instance();
    if (!gm) return;
    const EggController* train = EggController::Instance();
    if (train && train->mainEgg) gm->eggsOnLevel.push_back(train->mainEgg);
    gm->eggsOnLevel.insert(gm->eggsOnLevel.end(), eggs.begin(), eggs.end());
}
