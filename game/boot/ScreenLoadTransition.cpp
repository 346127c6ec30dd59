/*
 * Registers the fade overlay component with its canvasGroup field for content.
 */
#include "game/boot/ScreenLoadTransition.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(ScreenLoadTransition, "ScreenLoadTransition") {
    type.Field("canvasGroup", &ScreenLoadTransition::canvasGroup);
}
