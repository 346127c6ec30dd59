/*
 * Keeps a tier's number and its label in step, and hands the tier a material to draw with. The
 * number is stored even when there is no label to show it.
 */
#include "game/finish/Tier.h"

#include <string>

#include "engine/reflect/Codec.h"
#include "engine/render/MeshRenderer.h"

EC_COMPONENT(Tier, "Tier") {
    type.Field("valueText", &Tier::valueText);
    type.Field("tierValue", &Tier::tierValue);
}

void Tier::SetValue(int32_t val) {
    tierValue = val;
    if (ec::TextMesh* text = valueText.get()) text->text = std::to_string(val);
}

void Tier::SetColor(ec::Material* material) {
    ec::MeshRenderer* renderer = GetComponent<ec::MeshRenderer>();
    if (!renderer) renderer = GetComponentInChildren<ec::MeshRenderer>(true);
    if (renderer) renderer->sharedMaterial = material;
}
