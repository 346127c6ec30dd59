#pragma once

#include "engine/reflect/ContentError.h"

namespace ec {
class AssetDatabase;
}

// What a level designer may get wrong that loading alone lets through: the level still loads, but
// plays wrongly. Checked for every level of `Const.Templates.levels`, against the runner, the egg
// train and the finish area of the scenes:
// - errors: no finish spawner; an egg, gate or obstacle behind the start or past the end of the
//   run; an egg the runner cannot reach or a gate no egg can pass (off the road); an egg inside an
//   obstacle or in a moving obstacle's path; obstacles that leave no lane free; a gate paired with
//   itself or with a gate that is not paired back; a pool or stand gate whose index no egg has;
// - warnings: a level file that no list names (the game never plays it); two eggs on one spot;
//   two gates side by side that one egg can touch both of, and that are not paired.
// Each names the level file, the JSON pointer of the object (or of the prefab instance it belongs
// to) and, in the reason, the object's path in the level.
void CheckLevels(const ec::AssetDatabase& assets, ec::ContentErrors& errors,
                 ec::ContentErrors& warnings);
