/*
 * Registers the shop stage's camera and skin preview references under their field names.
 */
#include "game/ui/PlayerShopPreviewPlatform.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(PlayerShopPreviewPlatform, "PlayerShopPreviewPlatform") {
    type.Field("cam", &PlayerShopPreviewPlatform::cam);
    type.Field("skinPreviewActiveInactive", &PlayerShopPreviewPlatform::skinPreviewActiveInactive);
}
