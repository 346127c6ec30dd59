#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace ec {

class Sprite;

// An image in the world (icons over gates, the merger's level bar): a `size` rectangle in the
// object's x-y plane, centred on it, tinted by `color`. Without a sprite it is a plain colour
// panel. `fillAmount` below 1 shows only the left part, as fill bars do.
class SpriteRenderer final : public Component {
public:
    Sprite* sprite = nullptr;
    Color color = Color::white();
    glm::vec2 size{1.f, 1.f};
    float fillAmount = 1.f;
    bool faceCamera = false;
    int sortingOrder = 0;  // higher draws later (on top)

    static const std::vector<SpriteRenderer*>& EnabledSprites();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
