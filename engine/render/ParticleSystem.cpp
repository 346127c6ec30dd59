/*
 * Simulates particle effects on the CPU and keeps the list of enabled ones. Update passes the
 * frame time to Simulate, which ages, moves and removes live particles and then, while playing,
 * emits new ones through Emit and EmitOne. Particles are stored in the space simulationSpace
 * names, so emission, gravity and WorldPosition must agree on it. Awake seeds the random state and
 * reserves room, so it has to run before the first emission for either to count.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

EC_ENUM(ec::SimulationSpace, {"Local", ec::SimulationSpace::Local},
        {"World", ec::SimulationSpace::World});

namespace ec {

EC_COMPONENT(ParticleSystem, "ParticleSystem") {
    type.Field("duration", &ParticleSystem::duration);
    type.Field("looping", &ParticleSystem::looping);
    type.Field("playOnAwake", &ParticleSystem::playOnAwake);
    type.Field("startLifetime", &ParticleSystem::startLifetime);
    type.Field("startSpeed", &ParticleSystem::startSpeed);
    type.Field("speedVariation", &ParticleSystem::speedVariation);
    type.Field("startSize", &ParticleSystem::startSize);
    type.Field("endSizeScale", &ParticleSystem::endSizeScale);
    type.Field("startColor", &ParticleSystem::startColor);
    type.Field("endColor", &ParticleSystem::endColor);
    type.Field("gravityModifier", &ParticleSystem::gravityModifier);
    type.Field("rateOverTime", &ParticleSystem::rateOverTime);
    type.Field("burstCount", &ParticleSystem::burstCount);
    type.Field("spreadAngle", &ParticleSystem::spreadAngle);
    type.Field("shapeRadius", &ParticleSystem::shapeRadius);
    type.Field("simulationSpace", &ParticleSystem::simulationSpace);
    type.Field("additive", &ParticleSystem::additive);
    type.Field("maxParticles", &ParticleSystem::maxParticles);
}

namespace {
// Every particle lives its start lifetime give or take a fifth (EmitOne), so at most this long.
constexpr float kLongestLife = 1.2f;

std::vector<ParticleSystem*>& List() {
    // Room for every effect of a crowded level up front: enabling a pooled effect mid-run must
    // not grow the list.
    static std::vector<ParticleSystem*> list = [] {
        std::vector<ParticleSystem*> l;
        l.reserve(1024);
        return l;
    }();
    return list;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::EnabledSystems() {
    return List();
}

void ParticleSystem::Awake() {
    // Each effect gets its own sequence, fixed by its identity so runs repeat.
    rng_ ^= static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
    // The shifts and xors in Random01 map zero to zero, so a zero state would return 0 forever.
    if (!rng_) rng_ = 1;
    // Room for as many particles as the effect can have alive at once, made here so that playing
    // a pooled effect again allocates nothing.
    ReserveParticles(static_cast<float>(OwnPeak()));
}

void ParticleSystem::OnCopied() {
    // An effect that stays hidden until play shows it (an egg's attachment) would otherwise make
    // its room when it first wakes, in the middle of a run.
    ReserveParticles(static_cast<float>(OwnPeak()));
}

// With burstCount 20, duration 5, startLifetime 1.5 and rateOverTime 10 this is 20 * 1.36 + 18 + 2
// = 47.2, cut to 47. It is an estimate for reserving; the hard limit is maxParticles, checked in
// Emit.
size_t ParticleSystem::OwnPeak() const {
    // A burst each cycle plus the steady rate, over the longest lifetime.
    const float alive = static_cast<float>(burstCount) *
                            (1.f + kLongestLife * startLifetime / std::max(duration, 1e-3f)) +
                        rateOverTime * startLifetime * kLongestLife + 2.f;
    return static_cast<size_t>(std::max(alive, 0.f));
}

void ParticleSystem::ReserveParticles(float alive) {
    // A negative maxParticles becomes 0 first, since std::clamp needs its upper bound to be no
    // less than its lower one.
    const float most = static_cast<float>(std::max(maxParticles, 0));
    particles_.reserve(static_cast<size_t>(std::clamp(alive, 0.f, most)));
}

void ParticleSystem::ReserveForBursts(int count, float interval) {
    if (count <= 0) return;
    // Bursts overlap for as long as the longest-lived of their particles.
    const float overlapping =
        std::ceil(kLongestLife * startLifetime / std::max(interval, 1e-3f)) + 1.f;
    // With startLifetime 1.5 and an interval of 0.5, ceil(1.8 / 0.5) + 1 = 5 bursts can overlap,
    // so a count of 10 adds room for 50 particles.
    ReserveParticles(static_cast<float>(OwnPeak()) + static_cast<float>(count) * overlapping);
}

void ParticleSystem::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    std::erase(List(), this);
    playing_ = false;
    // Clearing a vector keeps its capacity, so the reserved room is still there when the effect is
    // enabled again.
    particles_.clear();
}

// A xorshift step, then the top 24 bits over 2^24: the result is at least 0 and below 1, and a
// float holds it exactly.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        gameObject().ForEachComponentInChildren<ParticleSystem>(
            [](ParticleSystem& p) { p.Play(false); });
        return;
    }
    // Playing an effect that already plays neither restarts its cycle nor repeats the burst. After
    // Stop, a new Play starts a fresh cycle beside any particles still alive.
    if (playing_) return;
    playing_ = true;
    time_ = 0.f;
    emitCarry_ = 0.f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren) {
        gameObject().ForEachComponentInChildren<ParticleSystem>(
            [clear](ParticleSystem& p) { p.Stop(false, clear); }, true);
        return;
    }
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        gameObject().ForEachComponentInChildren<ParticleSystem>(
            [](ParticleSystem& p) { p.particles_.clear(); }, true);
        return;
    }
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // The cap is tested before each particle, so whatever exceeds maxParticles is dropped, not
    // queued. A zero or negative count emits nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    const float tau = glm::two_pi<float>();
    const float a = Random01() * tau;
    // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half the
    // radius, and that inner circle holds a quarter of the area.
    const float r = shapeRadius * std::sqrt(Random01());
    // Direction within the cone around +y, uniform over the cap.
    const float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.f, 180.f)));
    const float cosT = 1.f - Random01() * (1.f - cosMax);
    const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float b = Random01() * tau;
    glm::vec3 dir{sinT * std::cos(b), cosT, sinT * std::sin(b)};
    glm::vec3 pos{std::cos(a) * r, 0.f, std::sin(a) * r};
    const float speed = startSpeed * (1.f + speedVariation * (Random01() * 2.f - 1.f));
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        dir = t.rotation() * dir;
        // Scale stretches the emitting disc but not the direction, so launch speed does not depend
        // on the object's size.
        pos = t.position() + t.rotation() * (pos * t.lossyScale());
    }
    // The lifetime factor runs from 0.8 to just under 1.2; kLongestLife must follow if this range
    // changes, or the reserved room falls short.
    particles_.push_back({pos, dir * speed, 0.f, startLifetime * (0.8f + 0.4f * Random01())});
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    glm::vec3 gravity{0.f, -9.81f * gravityModifier, 0.f};
    // Local particles are rotated by the transform when placed in the world, so world-down gravity
    // is turned the opposite way first to keep pulling down on a tilted object.
    if (simulationSpace == SimulationSpace::Local)
        gravity = glm::inverse(transform().rotation()) * gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and `i` stays put because that particle has not
            // been advanced yet. Particle order is therefore not stable.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    emitCarry_ += rateOverTime * dt;
    // Whole particles are emitted and the fraction carried over, so the rate holds at any frame
    // time: at 10 per second and dt 0.25, the first step emits 2 and carries 0.5, the next emits
    // 3.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    time_ += dt;
    if (time_ >= duration) {
        if (looping) {
            // Keeps the overshoot so cycles do not drift: with duration 5, a time of 5.25
            // continues at 0.25.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == SimulationSpace::World) return p.position;
    const Transform& t = transform();
    return t.position() + t.rotation() * (p.position * t.lossyScale());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(startColor, endColor, p.lifetime > 0.f ? p.age / p.lifetime : 1.f);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
    // With the default 0.3 start size and 0.2 end scale, a particle halfway through its life
    // measures 0.3 * (1 - 0.8 * 0.5) = 0.18.
    return startSize * (1.f + (endSizeScale - 1.f) * t);
}

}  // namespace ec
