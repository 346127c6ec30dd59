#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/finish/Tier.h"

namespace ec {
class Material;
}

// The numbered tiers beyond the finish: a row of copies of one block, one every `zPosIncrement`
// along z, numbered startingValue, startingValue + incrementValue, ... and coloured from
// `tierMaterials` in turn. Built once, when the component is created.
class FinishTiers final : public ec::Component {
public:
    std::vector<ec::Ref<Tier>> tiers;    // the blocks in order, the template first
    ec::Ref<ec::GameObject> singleTier;  // the first block and the template of the others
    std::vector<ec::Material*> tierMaterials;
    int32_t materialCounter = 0;  // next material to use
    glm::vec3 startingPos{0.f};
    glm::vec3 nextPos{0.f};
    float zPosIncrement = 0.f;
    int32_t startingValue = 10;
    int32_t incrementValue = 20;
    int64_t tiersNeeded = 0;  // blocks made after the first

    void Awake() override;
    void InitializeAllTiers();

private:
    void CreateOtherTiers();
};
