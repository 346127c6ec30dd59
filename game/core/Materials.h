#pragma once

#include <vector>

#include "engine/render/Material.h"

namespace Corvex::Constants::Generated {

// Editor-set materials of the eggs, the cubes, the amber and the dragon.
struct Materials {
    std::vector<ec::Material*> cube;
    std::vector<ec::Material*> eggPrimaryMaterials;
    std::vector<ec::Material*> eggSecondaryMaterials;
    ec::Material* brokenEggMaterial = nullptr;
    ec::Material* burnedMaterial = nullptr;
    std::vector<ec::Material*> amberMaterials;
    ec::Material* dragonBodyMaterial = nullptr;
};

}  // namespace Corvex::Constants::Generated
