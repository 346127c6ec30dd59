#pragma once

#include "engine/tween/Tween.h"
#include "game/ui/BaseDialog.h"

// A one-button result dialog: continuing covers the screen with the transition, closes the dialog
// behind it and uncovers the screen again. It does not reload the level.
class LevelFailedDialog final : public BaseDialog {
public:
    static constexpr float kHideAt = 0.4f;
    static constexpr float kTransitionHideAt = 1.f;

    void OnCreate() override {}

    // Bound to the continue button.
    void ContinueClicked();

    // The continue timeline; it outlives the dialog, which is gone before the screen uncovers.
    const ec::Sequence& continueSequence() const { return continue_; }

private:
    ec::Sequence continue_;
};
