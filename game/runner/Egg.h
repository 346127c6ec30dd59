#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

// One egg, on the track or in the runner's train. This is the part of the egg the level cycle
// and the train's placement need; upgrades, pick-ups and hatching build on it.
class Egg final : public ec::Component {
public:
    float startYPos = 0.f;           // resting height of the body
    bool attachedToPlayer = false;   // in the train
    bool reachedToFinish = false;    // handed to the finish: the train no longer places it
    bool isMainEgg = false;          // the front egg of the train
    int32_t moneyEarnedForEgg = 0;   // money earned in this run
    ec::Ref<ec::GameObject> eggObject;  // the visible body, a child of the egg's root
    ec::Ref<ec::MeshRenderer> eggMeshRenderer;
    float eggLevel = 0.f;

    void Awake() override;
    void OnDestroy() override;

private:
    // Back to the state of a fresh level: no run money, not reached the finish, and only the
    // main egg still carried.
    void OnLevelLoaded();
    // The run starts: running tweens (the hop back onto the track) finish at once.
    void OnRunStarted();
};
