/*
 * Turns the saved float level into a whole index, and that index into an award, with out-of-range
 * results held at the 32-bit limits.
 */
#include "game/persistence/EggLevel.h"

#include <cmath>
#include <limits>

namespace EggLevel {

namespace {

int32_t TruncToInt(float v) {
    // Negated so that NaN takes this branch too.
    if (!(v > -2147483648.f)) return std::numeric_limits<int32_t>::min();
    if (!(v < 2147483648.f)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t LevelIndex(float eggLevel) {
    const float shifted = eggLevel + 0.08f;
    const float scaled = shifted * 12.5f;
    return TruncToInt(scaled);
}

int64_t OfflineEarningsAmount(float eggLevel, int32_t offlineLevel) {
    const int64_t n = LevelIndex(eggLevel);
    // Index 4 gives (800 + 200) / 2 = 500; at offline level 2 the award is 500 × 1.2 = 600.
    const int64_t base = (n * 200 + 200) / 2;
    const float multiplier = 1.f + 0.1f * static_cast<float>(offlineLevel);
    const float amount = static_cast<float>(base) * multiplier;
    return TruncToInt(amount);
}

}  // namespace EggLevel
