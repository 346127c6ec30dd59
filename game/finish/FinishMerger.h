#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/finish/Dragon.h"
#include "game/runner/Egg.h"

// The merger at the finish: the eggs handed over by the finish line jump one by one into the
// nest egg, each filling the level bar by the same share; every full bar raises the nest egg's
// level. Then the nest egg hatches into the dragon (OnMergeFinish), and at the launch the
// launch camera takes the dragon, from higher and further back the higher its level.
class FinishMerger final : public ec::Component {
public:
    ec::Ref<ec::Transform> nestTransform;
    ec::Ref<Egg> finishEgg;
    ec::Ref<Dragon> dragon;
    ec::Ref<ec::VirtualCamera> launchCam;
    ec::Ref<ec::CanvasGroup> canvasGroup;  // fetched from its own object
    ec::Ref<ec::GameObject> fillBackground;
    ec::Ref<ec::Image> Foreground;
    ec::Ref<ec::ParticleSystem> levelUpPS;
    ec::Ref<ec::ParticleSystem> eggInPS;
    std::vector<ec::Ref<Egg>> eggsReachedFinish;  // in order of arrival
    int32_t finishEggLevel = 0;
    float finishEggCountedValue = 0.f;  // sum of the handed-over eggs' levels
    ec::Ref<ec::Text> dragonLevelText;
    int32_t visualDragonLevel = 0;
    float fillIndex = 0.f;  // fill each merged egg adds
    glm::vec3 launchCamDefaultLocalPos{0.f};
    float dragonIndex = 0.f;  // the level sum rounded to a whole number
    float fillValue = 0.f;    // fill still to apply in the level-up cascade

    static constexpr float kMergeInterval = 0.15f;
    static constexpr float kHatchDelay = 0.6f;
    static constexpr float kEggJumpPower = 2.f;
    static constexpr float kEggJumpTime = 0.5f;
    static constexpr int kEggInParticles = 30;
    static constexpr float kLevelUpFill = 0.95f;
    static constexpr int kLaunchCamPriority = 3;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Adds `value` to the level bar; each time the bar reaches kLevelUpFill it empties, the
    // nest egg levels up, and what was left over fills on.
    void UpdateFillValue(float value);
    // Turns the merger (and its level bar) to face the main camera.
    void RotateToCamera();

    // Whole number nearest to `sum`, halves to the even one.
    static float RoundHalfEven(float sum);
    // The launch camera's follow offset for a dragon of `level`.
    static glm::vec3 LaunchCamOffset(float level);
    // The dragon's fire reach at `level`.
    static float FlameRadius(float level);

private:
    void OnLevelLoaded();
    void OnFinishLine();
    void OnDragonLaunch();
    // The egg at `index` of the merge that `merge` numbers (an older merge's late jump finds
    // nothing to do).
    void MergeEgg(uint32_t merge, uint32_t index);
    void LevelUp();
    void Hatch();

    void KillMergeSteps();

    // The merge's delayed steps: one per egg, then the hatch.
    std::vector<ec::Tween> mergeSteps_;
    // The eggs of the current merge, and its number. The callbacks carry a number and an index,
    // not a handle: a callable of that size is kept inside its std::function, a handle's copy
    // would go to the heap for every egg.
    static constexpr size_t kReservedEggs = 256;
    std::vector<ec::Ref<Egg>> merging_;
    uint32_t merge_ = 0;
    static constexpr size_t kLogLineRoom = 64;
    std::string logLine_;  // the launch log line is built here
};
