#include "game/finish/FinishTiers.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"

EC_COMPONENT(FinishTiers, "FinishTiers") {
    type.Field("singleTier", &FinishTiers::singleTier);
    type.Field("tierMaterials", &FinishTiers::tierMaterials);
    type.Field("zPosIncrement", &FinishTiers::zPosIncrement);
    type.Field("startingValue", &FinishTiers::startingValue);
    type.Field("incrementValue", &FinishTiers::incrementValue);
    type.Field("tiersNeeded", &FinishTiers::tiersNeeded);
}

namespace {

constexpr const char* kTierTag = "Tier";

}  // namespace

void FinishTiers::Awake() {
    materialCounter = 0;
    if (ec::GameObject* single = singleTier.get()) single->SetActive(false);
    InitializeAllTiers();
}

void FinishTiers::InitializeAllTiers() {
    ec::GameObject* single = singleTier.get();
    if (!single) return;
    single->SetActive(true);
    tiers.emplace_back(single->GetComponent<Tier>());
    if (Tier* first = tiers.front().get()) first->SetValue(startingValue);
    CreateOtherTiers();
}

void FinishTiers::CreateOtherTiers() {
    ec::GameObject* single = singleTier.get();
    startingPos = single->transform().position();
    if (tiersNeeded < 1) return;
    for (int64_t i = 1; i <= tiersNeeded; ++i) {
        nextPos = startingPos + glm::vec3(0.f, 0.f, zPosIncrement * static_cast<float>(i));
        // The template as it stands now: from the second copy on it already has the first
        // material, which is why the last block keeps that one.
        ec::GameObject* copy =
            ec::Instantiate(*single, nextPos, glm::quat(1.f, 0.f, 0.f, 0.f), &transform());
        Tier* tier = copy ? copy->GetComponent<Tier>() : nullptr;
        tiers.emplace_back(tier);
        // Numbers wrap like the 32-bit counter they are rather than overflow.
        const int64_t value = static_cast<int64_t>(startingValue) + i * incrementValue;
        if (tier) tier->SetValue(static_cast<int32_t>(value));
        if (copy) copy->SetTag(kTierTag);

        // Each material goes to the block before the one just made.
        if (tierMaterials.empty()) continue;
        if (Tier* before = tiers[static_cast<size_t>(i - 1)].get())
            before->SetColor(tierMaterials[static_cast<size_t>(materialCounter)]);
        if (++materialCounter >= static_cast<int32_t>(tierMaterials.size())) materialCounter = 0;
    }
}
