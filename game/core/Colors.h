/*
 * Groups the interface colours into one plain record, which the constants asset holds by value and
 * hands out read-only.
 */
#pragma once

#include "engine/core/Color.h"

namespace Corvex::Constants::Generated {

// Editor-set colours of the interface.
struct Colors {
    ec::Color progressionPanelActive;
    ec::Color progressionPanelInactive;
    ec::Color progressionPanelCurrent;
    ec::Color EnemyHealthbar;
    ec::Color AllyHealthbar;
    ec::Color buttonLevelLabelActive;
    ec::Color buttonLevelLabelInactive;
};

}  // namespace Corvex::Constants::Generated
