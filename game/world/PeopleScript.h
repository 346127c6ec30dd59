#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"

class FinishPeopleWander;
namespace ec {
class Animator;
class MeshRenderer;
}  // namespace ec

// A small person wandering in the flight zone. The dragon's flame burns them once until reset:
// they stop, fall down black in a flame, and pay their coins into the finish tally.
class PeopleScript final : public ec::Component {
public:
    ec::Ref<ec::MeshRenderer> meshRenderer;
    ec::MaterialPropertyBlock propertyBlock;
    float _fireScale = 2.f;
    bool isBurning = false;
    bool IsBurned = false;
    ec::Ref<FinishPeopleWander> finishPeopleWander;
    ec::Ref<ec::Animator> animator;
    int32_t coins = 0;  // set by its segment
    const char* runningStateHash = nullptr;
    const char* deathStateHash = nullptr;

    static constexpr const char* COLOR_PROPERTY_NAME = "_BaseColor";
    static constexpr const char* RUNNING_STATE = "Running";
    static constexpr const char* DEATH_STATE = "Death";
    static constexpr float kCoinScale = 0.15f;
    static constexpr float kFireHeight = 0.5f;

    void Initialize();
    // Wandering again: running, white, back where they started.
    void ResetObject();

    void OnTriggerEnter(ec::Collider& other) override;

private:
    void Burn();
    void Play(const char* state);
};
