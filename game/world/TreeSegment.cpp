#include "game/world/TreeSegment.h"

#include "engine/reflect/Codec.h"
#include "game/world/EnvironmentController.h"

EC_COMPONENT(TreeSegment, "TreeSegment") {
    type.Field("coins", &TreeSegment::coins);
    type.Field("trees", &TreeSegment::trees);
}

// The finish sets every item's pay when it is created, before the groups below it wake, so a
// group's own amount is the one that stays.
void TreeSegment::Awake() {
    for (const ec::Ref<EnvironmentController>& ref : trees)
        if (EnvironmentController* tree = ref.get()) tree->coins = coins;
}
