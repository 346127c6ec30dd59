#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace ec {

// The scene's sun: a directional light shining along its object's forward. The renderer uses the
// first enabled one.
class Light final : public Component {
public:
    Color color{1.f, 0.97f, 0.9f, 1.f};
    float intensity = 1.f;

    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
