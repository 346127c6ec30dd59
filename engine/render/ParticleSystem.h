#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace ec {

enum class SimulationSpace { Local, World };

// A simple particle effect (fire, confetti, level-up sparkles, landing dust): particles leave a
// disc around the object along its up axis within a cone, fly with gravity, and change size and
// colour over their life. Drawn as camera-facing soft discs. The simulation runs in headless runs
// as well (it is cheap and keeps counts and timings the same); only drawing needs the renderer.
// Its random numbers are its own, so effects never change the game's random sequence.
class ParticleSystem final : public Component {
public:
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.5f;
    float startSpeed = 3.f;
    float speedVariation = 0.3f;  // fraction of startSpeed
    float startSize = 0.3f;
    float endSizeScale = 0.2f;  // size at the end of life, as a multiple of the start size
    Color startColor = Color::white();
    Color endColor{1.f, 1.f, 1.f, 0.f};
    float gravityModifier = 0.f;  // multiples of 9.81 m/s² downwards
    float rateOverTime = 10.f;    // particles per second while playing
    int burstCount = 0;           // emitted at the start of every cycle
    float spreadAngle = 25.f;     // half-angle of the cone around the up axis, degrees
    float shapeRadius = 0.1f;
    SimulationSpace simulationSpace = SimulationSpace::World;
    bool additive = false;  // glowing effects add light instead of covering
    int maxParticles = 1000;

    struct Particle {
        glm::vec3 position;  // world or local, as simulationSpace says
        glm::vec3 velocity;
        float age;
        float lifetime;
    };

    void Play(bool withChildren = true);
    // Stops emitting; live particles fade out unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Room for bursts of `count` particles every `interval` seconds on top of the effect's own
    // emission (at most maxParticles in all): an owner that calls Emit faster than the particles
    // fade sizes the effect for that peak once, not in the frames of the bursts.
    void ReserveForBursts(int count, float interval);
    bool isEmitting() const { return playing_; }
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Where a particle is in the world, and its colour and size now.
    glm::vec3 WorldPosition(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    static const std::vector<ParticleSystem*>& EnabledSystems();

    void OnCopied() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Advances the effect by `dt` seconds (what Update does with the frame time).
    void Simulate(float dt);

private:
    float Random01();
    void EmitOne();
    size_t OwnPeak() const;
    void ReserveParticles(float alive);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0.f;
    float emitCarry_ = 0.f;
    uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace ec
