#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Corvex::Constants::Generated {

// Editor-set sprites and textures: helmet skins, button faces, dragon skins.
struct Sprites {
    std::vector<ec::Sprite*> skinsHelmet;
    ec::Sprite* buttonGrey = nullptr;
    ec::Sprite* buttonGreen = nullptr;
    std::vector<ec::Texture*> dragonTextures;
};

}  // namespace Corvex::Constants::Generated
