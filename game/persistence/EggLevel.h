#pragma once

#include <cstdint>

// The numbers derived from the saved egg level (Storage::PlayerEggLevel, raised by 0.08 a
// purchase). All of it is single precision with truncation towards zero, exactly as the stored
// float sums come out: after four purchases the level is 0.31999999 and the index is 4, not 5.
namespace EggLevel {

// trunc((level + 0.08) × 12.5): picks egg materials and attachments and sizes the offline award.
int32_t LevelIndex(float eggLevel);

// The offline-earnings award: 100 × (index + 1) × (1 + 0.1 × offlineLevel), truncated to 32 bits.
int64_t OfflineEarningsAmount(float eggLevel, int32_t offlineLevel);

}  // namespace EggLevel
