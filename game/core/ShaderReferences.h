#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

// Keeps the listed materials and shader programs referenced by a scene object. Nothing reads them.
class ShaderReferences final : public ec::Component {
public:
    std::vector<ec::Material*> materials;
    std::vector<ec::Shader*> shaders;
};
