/*
 * Registers the material's fields with the reflection system under the string names given here,
 * which are separate from the C++ members.
 */
#include "engine/render/Material.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"

namespace ec {

EC_ASSET(Material, "Material") {
    type.Field("color", &Material::color);
    type.Field("mainTexture", &Material::mainTexture);
    type.Field("transparent", &Material::transparent);
    type.Field("specular", &Material::specular);
    type.Field("unlit", &Material::unlit);
}

}  // namespace ec
