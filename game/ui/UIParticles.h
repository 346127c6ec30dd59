#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"

// Draws a particle effect as part of a screen canvas: the renderer draws particles only in the 3D
// world, so a HUD burst (the key panel's) needs its canvas to draw it. Each particle is a small
// round spot of the effect's size and colour, tinted by `color`; positions come from the effect,
// in this element's space. Nothing is drawn, and nothing rebuilt, while the effect has no
// particles.
class UIParticles final : public ec::Graphic {
public:
    ec::Ref<ec::ParticleSystem> particles;

    static constexpr int kSpotSides = 8;

protected:
    bool InputsChanged() override;
    void BuildMesh(ec::UiMesh& out, const ec::UiRect& rect, float pixelSize) override;

private:
    bool drewAny_ = false;
};
