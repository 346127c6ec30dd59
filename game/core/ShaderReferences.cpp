/*
 * Registers both reference lists so that a scene can fill them.
 */
#include "game/core/ShaderReferences.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(ShaderReferences, "ShaderReferences") {
    type.Field("materials", &ShaderReferences::materials);
    type.Field("shaders", &ShaderReferences::shaders);
}
