/*
 * Tracks enabled environments and offers one of them as the current sky, ambient and fog settings.
 */
#include "engine/render/Environment.h"

#include <algorithm>
#include <vector>

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(Environment, "Environment") {
    type.Field("skyTop", &Environment::skyTop);
    type.Field("skyHorizon", &Environment::skyHorizon);
    type.Field("ambientSky", &Environment::ambientSky);
    type.Field("ambientGround", &Environment::ambientGround);
    type.Field("fog", &Environment::fog);
    type.Field("fogStart", &Environment::fogStart);
    type.Field("fogEnd", &Environment::fogEnd);
}

namespace {
std::vector<Environment*>& List() {
    static std::vector<Environment*> list;
    return list;
}
}  // namespace

// The one enabled last wins; when it is disabled, the one enabled before it takes over again.
Environment* Environment::current() { return List().empty() ? nullptr : List().back(); }

// Enabling one that is already listed keeps its place, so it does not become current.
void Environment::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Environment::OnDisable() { std::erase(List(), this); }

}  // namespace ec
