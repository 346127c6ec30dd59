#include "game/runner/Egg.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(Egg, "Egg") {
    type.Field("eggObject", &Egg::eggObject);
    type.Field("eggLevel", &Egg::eggLevel);
}

void Egg::Awake() {
    if (ec::GameObject* body = eggObject.get()) eggMeshRenderer = body->GetComponent<ec::MeshRenderer>();
    startYPos = 0.f;
}
