/*
 * Registers the sprite asset: the texture it samples and the rectangle within it.
 */
#include "engine/render/Sprite.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"

namespace ec {

EC_ASSET(Sprite, "Sprite") {
    type.Field("texture", &Sprite::texture);
    type.Field("rect", &Sprite::rect);
}

}  // namespace ec
