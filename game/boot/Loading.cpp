/*
 * Registers the component together with the canvas group it inherits.
 */
#include "game/boot/Loading.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(Loading, "Loading") {
    type.Field("canvasGroup", &Loading::canvasGroup);
}
