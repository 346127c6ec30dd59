// Field registrations of the constants asset's groups, in the order they are declared.

#include "engine/content/Template.h"
#include "engine/reflect/Codec.h"
#include "game/core/Colors.h"
#include "game/core/Curves.h"
#include "game/core/FixedValues.h"
#include "game/core/Fonts.h"
#include "game/core/Materials.h"
#include "game/core/Meshes.h"
#include "game/core/Sprites.h"
#include "game/core/Templates.h"

namespace Corvex::Constants::Generated {

// The quoted name is registered separately from the member pointer, so renaming a member in C++
// leaves its registered name as it was.
EC_RECORD(Colors, "Colors") {
    type.Field("progressionPanelActive", &Colors::progressionPanelActive);
    type.Field("progressionPanelInactive", &Colors::progressionPanelInactive);
    type.Field("progressionPanelCurrent", &Colors::progressionPanelCurrent);
    type.Field("EnemyHealthbar", &Colors::EnemyHealthbar);
    type.Field("AllyHealthbar", &Colors::AllyHealthbar);
    type.Field("buttonLevelLabelActive", &Colors::buttonLevelLabelActive);
    type.Field("buttonLevelLabelInactive", &Colors::buttonLevelLabelInactive);
}

// Without a loaded asset these lists are empty and the single materials null, so code that indexes
// a list has to check its size first.
EC_RECORD(Materials, "Materials") {
    type.Field("cube", &Materials::cube);
    type.Field("eggPrimaryMaterials", &Materials::eggPrimaryMaterials);
    type.Field("eggSecondaryMaterials", &Materials::eggSecondaryMaterials);
    type.Field("brokenEggMaterial", &Materials::brokenEggMaterial);
    type.Field("burnedMaterial", &Materials::burnedMaterial);
    type.Field("amberMaterials", &Materials::amberMaterials);
    type.Field("dragonBodyMaterial", &Materials::dragonBodyMaterial);
}

// The order of entries in levels matters: GMgr picks one by the stored level counter modulo the
// list's size. With three entries a counter of 4 selects index 1, so inserting or reordering
// entries changes which level a saved counter leads to.
EC_RECORD(Templates, "Templates") {
    type.Field("FinishTemplate", &Templates::FinishTemplate);
    type.Field("dragonTemplates", &Templates::dragonTemplates);
    type.Field("levels", &Templates::levels);
    type.Field("buttonNormal", &Templates::buttonNormal);
    type.Field("buttonGlow", &Templates::buttonGlow);
    type.Field("treeTemplate", &Templates::treeTemplate);
}

// Each entry needs a member of the same type in Curves.h; a curve added there but not here stays
// unregistered.
EC_RECORD(Curves, "Curves") {
    type.Field("linear", &Curves::linear);
    type.Field("buttonXEaseLight", &Curves::buttonXEaseLight);
    type.Field("buttonYEaseLight", &Curves::buttonYEaseLight);
    type.Field("eggIncrementalLevel", &Curves::eggIncrementalLevel);
    type.Field("expPerEgg", &Curves::expPerEgg);
    type.Field("warpX", &Curves::warpX);
    type.Field("warpY", &Curves::warpY);
    type.Field("coinsFlyCurve", &Curves::coinsFlyCurve);
    type.Field("coinAnimationMoveCurve", &Curves::coinAnimationMoveCurve);
    type.Field("coinAnimationScaleCurve", &Curves::coinAnimationScaleCurve);
}

// The lists may hold any number of entries, while the two button faces are single pointers that
// stay null until set.
EC_RECORD(Sprites, "Sprites") {
    type.Field("skinsHelmet", &Sprites::skinsHelmet);
    type.Field("buttonGrey", &Sprites::buttonGrey);
    type.Field("buttonGreen", &Sprites::buttonGreen);
    type.Field("dragonTextures", &Sprites::dragonTextures);
}

// These three groups register no fields, yet Const has a member and a field entry for each.
EC_RECORD(FixedValues, "FixedValues") {}
EC_RECORD(Meshes, "Meshes") {}
EC_RECORD(Fonts, "Fonts") {}

}  // namespace Corvex::Constants::Generated
