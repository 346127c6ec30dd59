#pragma once

#include "engine/core/Math.h"

namespace ec {

class NavigationArea;

struct NavigationHit {
    glm::vec3 position{0.f};
    float distance = 0.f;
    NavigationArea* area = nullptr;
};

// Sampling of the walkable areas (NavigationArea components) of the current engine.
class Navigation {
public:
    static constexpr int kAllAreas = -1;
    // The walkable point nearest to `point` within maxDistance on an area sharing a bit with
    // `areaMask`; false (and `hit` untouched) when there is none.
    static bool SamplePosition(const glm::vec3& point, float maxDistance, int areaMask,
                               NavigationHit& hit);
};

}  // namespace ec
