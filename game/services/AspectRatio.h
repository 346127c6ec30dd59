#pragma once

#include <cstdint>

#include "engine/reflect/Codec.h"

// The screen-shape classes the layout scales by (see PlatformUtils::GetAspectRatio). The numbers
// and names end up in save keys: keep them.
enum class AspectRatio : int32_t {
    RATIO_9_16 = 0,
    RATIO_3_5 = 1,
    RATIO_3_4 = 2,
    RATIO_2_3 = 3,
    RATIO_5_8 = 4,
    RATIO_2_2 = 5,
    RATIO_19x5_9 = 6,
    RATIO_IPADPRO11 = 7,
    RATIO_20_9 = 8,
};

EC_ENUM(AspectRatio, {"RATIO_9_16", AspectRatio::RATIO_9_16}, {"RATIO_3_5", AspectRatio::RATIO_3_5},
        {"RATIO_3_4", AspectRatio::RATIO_3_4}, {"RATIO_2_3", AspectRatio::RATIO_2_3},
        {"RATIO_5_8", AspectRatio::RATIO_5_8}, {"RATIO_2_2", AspectRatio::RATIO_2_2},
        {"RATIO_19x5_9", AspectRatio::RATIO_19x5_9},
        {"RATIO_IPADPRO11", AspectRatio::RATIO_IPADPRO11}, {"RATIO_20_9", AspectRatio::RATIO_20_9});
