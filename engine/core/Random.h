#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ec {

// The engine's seedable generator (xoshiro128**). Every random draw of the game goes through it so
// that the same seed, input and time step give the same run.
class Random {
public:
    static void InitState(uint64_t seed);

    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();

    static uint32_t NextU32();
};

}  // namespace ec
