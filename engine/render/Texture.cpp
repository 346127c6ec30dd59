#include "engine/render/Texture.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_ASSET(Texture, "Texture") { type.Field("file", &Texture::file); }

}  // namespace ec
