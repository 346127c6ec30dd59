/*
 * Maps an upgrade value to fixed text through one switch with no default branch. A number that
 * matches no enumerator, such as 42, falls past the switch and yields "Unknown", so the caller
 * never gets a null pointer.
 */
#include "game/runner/UpgradeType.h"

const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::Wings:
            return "Wings";
        case UpgradeType::Horns:
            return "Horns";
        case UpgradeType::BackSpikes:
            return "BackSpikes";
        case UpgradeType::Amber:
            return "Amber";
        case UpgradeType::Nest:
            return "Nest";
        case UpgradeType::Egg:
            return "Egg";
        case UpgradeType::Sell:
            return "Sell";
        case UpgradeType::Stand:
            return "Stand";
        case UpgradeType::Healthy:
            return "Healthy";
        case UpgradeType::Pool:
            return "Pool";
    }
    return "Unknown";
}
