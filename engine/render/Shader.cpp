/*
 * Registers the shader asset's two source paths as named content fields.
 */
#include "engine/render/Shader.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_ASSET(Shader, "Shader") {
    type.Field("vertex", &Shader::vertex);
    type.Field("fragment", &Shader::fragment);
}

}  // namespace ec
