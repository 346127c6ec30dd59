#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace ec {

// The scene's sky, ambient fill and fog. The sky is a vertical gradient from `skyHorizon` up to
// `skyTop`; fog fades distant surfaces into the horizon colour so the world melts into the sky.
// Without one in the scene the renderer uses these defaults.
class Environment final : public Component {
public:
    Color skyTop{0.36f, 0.62f, 0.95f, 1.f};
    Color skyHorizon{0.80f, 0.91f, 1.f, 1.f};
    Color ambientSky{0.62f, 0.70f, 0.82f, 1.f};
    Color ambientGround{0.42f, 0.38f, 0.34f, 1.f};
    bool fog = true;
    float fogStart = 30.f;
    float fogEnd = 120.f;

    // The enabled environment, or null.
    static Environment* current();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
