/*
 * Tracks enabled lights in the order they were enabled; when the front one is disabled, the next
 * becomes the main light.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(Light, "Light") {
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
}

namespace {
std::vector<Light*>& List() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light* Light::main() { return List().empty() ? nullptr : List().front(); }

void Light::OnEnable() {
    // The search keeps a repeated enable from adding a second entry.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Light::OnDisable() { std::erase(List(), this); }

}  // namespace ec
