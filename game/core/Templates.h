#pragma once

#include <vector>

#include "engine/content/Template.h"
#include "game/core/Level.h"

namespace Corvex::Constants::Generated {

// Editor-set object templates. The root component each is expected to carry (dragon,
// button, tree) is narrowed to its type as those parts of the game arrive.
struct Templates {
    ec::Template<ec::GameObject> FinishTemplate;
    std::vector<ec::Template<ec::GameObject>> dragonTemplates;
    std::vector<ec::Template<Level>> levels;
    ec::Template<ec::GameObject> buttonNormal;
    ec::Template<ec::GameObject> buttonGlow;
    ec::Template<ec::GameObject> treeTemplate;
};

}  // namespace Corvex::Constants::Generated
