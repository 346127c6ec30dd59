#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Color.h"

namespace ec {

class Texture;

// Surface settings shared by every renderer that uses the material: changing a shared material
// shows on all of them at once.
class Material final : public Asset {
public:
    Color color = Color::white();
    Texture* mainTexture = nullptr;
    bool transparent = false;
    // Strength of the highlight from the light (0 = matte).
    float specular = 0.25f;
    // Drawn in its colour alone, without light or fog (sky decorations, effects).
    bool unlit = false;
};

}  // namespace ec
