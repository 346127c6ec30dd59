#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Asset.h"

namespace ec {

class Texture;

// A rectangle of a texture (normalised x, y, width, height) drawn by images and icons.
class Sprite final : public Asset {
public:
    Texture* texture = nullptr;
    glm::vec4 rect{0.f, 0.f, 1.f, 1.f};
};

}  // namespace ec
