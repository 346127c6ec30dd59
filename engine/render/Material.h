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
};

}  // namespace ec
