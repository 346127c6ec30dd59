#pragma once

#include <cstdint>

#include "engine/reflect/Codec.h"

// What a gate gives an egg. Gates hold one value; Egg::TryToUpgrade is the only way a gate
// changes an egg.
enum class UpgradeType : int32_t {
    Wings = 0,
    Horns = 1,
    BackSpikes = 2,
    Amber = 3,
    Nest = 4,
    Egg = 5,
    Sell = 6,
    Stand = 7,
    Healthy = 8,
    Pool = 9,
};

// The member's name ("Wings", "BackSpikes", ...), for logs and trace records.
const char* UpgradeTypeName(UpgradeType type);

EC_ENUM(UpgradeType, {"Wings", UpgradeType::Wings}, {"Horns", UpgradeType::Horns},
        {"BackSpikes", UpgradeType::BackSpikes}, {"Amber", UpgradeType::Amber},
        {"Nest", UpgradeType::Nest}, {"Egg", UpgradeType::Egg}, {"Sell", UpgradeType::Sell},
        {"Stand", UpgradeType::Stand}, {"Healthy", UpgradeType::Healthy},
        {"Pool", UpgradeType::Pool});
