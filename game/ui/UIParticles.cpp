/*
 * Turns the live particles of a referenced effect into flat coloured spots in a canvas mesh.
 * InputsChanged reports whether a rebuild is due, and BuildMesh writes the spots from the effect's
 * current particles, keeping nothing between builds.
 */
#include "game/ui/UIParticles.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/reflect/Codec.h"
#include "engine/ui/UiSystem.h"

EC_COMPONENT(UIParticles, "UIParticles") {
    type.Inherits<ec::Graphic>();
    type.Field("particles", &UIParticles::particles);
}

// For particle counts of 3, 0 and 0 in successive calls this returns true, true and false.
bool UIParticles::InputsChanged() {
    const ec::ParticleSystem* ps = particles.get();
    const bool any = ps && ps->particleCount() > 0;
    // Live particles move every frame; one more build clears the last of them away.
    const bool changed = any || drewAny_;
    drewAny_ = any;
    return changed;
}

void UIParticles::BuildMesh(ec::UiMesh& out, const ec::UiRect&, float) {
    const ec::ParticleSystem* ps = particles.get();
    if (!ps) return;
    ec::UiSystem* ui = ec::UiSystem::Current();
    if (!ui) return;
    out.texture.atlas = &ui->defaultAtlas();
    const glm::vec2 white = ui->defaultAtlas().whiteUV();
    const ec::Transform& self = transform();
    for (const ec::ParticleSystem::Particle& p : ps->particles()) {
        // The effect gives world positions; the mesh needs this element's local ones, of which z
        // is dropped.
        const glm::vec3 at = self.InverseTransformPoint(ps->WorldPosition(p));
        const float radius = ps->SizeOf(p) * 0.5f;
        const ec::Color c = ps->ColorOf(p);
        const uint32_t col =
            ec::PackColor({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
        const auto base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back({{at.x, at.y}, white, col});
        for (int i = 0; i < kSpotSides; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / kSpotSides;
            out.vertices.push_back(
                {{at.x + std::cos(a) * radius, at.y + std::sin(a) * radius}, white, col});
        }
        // A fan around the centre vertex at base. The modulo closes the ring: the last side, i =
        // 7, uses base, base + 8 and base + 1.
        for (uint32_t i = 0; i < kSpotSides; ++i)
            for (uint32_t k : {base, base + 1 + i, base + 1 + (i + 1) % kSpotSides})
                out.indices.push_back(k);
    }
}
