/*
 * Picks one of three factors set in content by the screen's aspect class and writes it to all
 * three axes, replacing the local scale the object had.
 */
#include "game/util/AspectRatioScaler.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "game/services/PlatformUtils.h"

EC_COMPONENT(AspectRatioScaler, "AspectRatioScaler") {
    type.Field("RATIO_TALL", &AspectRatioScaler::RATIO_TALL);
    type.Field("RATIO_NORMAL", &AspectRatioScaler::RATIO_NORMAL);
    type.Field("RATIO_TABLETS", &AspectRatioScaler::RATIO_TABLETS);
}

void AspectRatioScaler::Scale() {
    float f = RATIO_TALL;
    switch (PlatformUtils::GetAspectRatio()) {
        case AspectRatio::RATIO_9_16:
        case AspectRatio::RATIO_3_5:
        case AspectRatio::RATIO_5_8: f = RATIO_NORMAL; break;
        case AspectRatio::RATIO_3_4:
        case AspectRatio::RATIO_2_3:
        case AspectRatio::RATIO_IPADPRO11: f = RATIO_TABLETS; break;
        // Shapes not listed above land here, so a newly added AspectRatio value gets the tall
        // factor until it has a case.
        default: f = RATIO_TALL; break;
    }
    transform().SetLocalScale(glm::vec3(f));
}
