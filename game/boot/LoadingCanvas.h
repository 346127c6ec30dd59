#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/ComponentSingleton.h"

// The boot loading bar. It survives the scene changes of the boot chain, which fill it through
// SetProgress, and the game manager removes it once the main scene is up.
class LoadingCanvas final : public ComponentSingleton<LoadingCanvas> {
public:
    ec::Ref<ec::Image> fill;

    static constexpr float kFillTime = 0.2f;

    void Awake() override;

    // Tweens the bar towards `progress` (0..1), from wherever it has got to; a value within 0.01
    // of 1 fills it at once. Does nothing without a live bar.
    static void SetProgress(float progress);
    // The progress last asked for, where the bar is heading; 0 without a live bar.
    static float progress();

private:
    float progress_ = 0.f;
};
