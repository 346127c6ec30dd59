#include "game/ui/LevelFailedDialog.h"

#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/boot/ScreenLoadTransition.h"

EC_COMPONENT(LevelFailedDialog, "LevelFailedDialog") {
    type.Inherits<BaseDialog>();
}

namespace {

const bool kActions =
    ec::UiActions::Register(&LevelFailedDialog::ContinueClicked, "ContinueClicked");

}  // namespace

void LevelFailedDialog::ContinueClicked() {
    if (ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) fade->Show();
    // Not tied to the dialog: it is destroyed once its out-animation ends (0.6 s), and the screen
    // must still uncover at 1 s.
    ec::Ref<LevelFailedDialog> self(this);
    continue_ = ec::Tweens::NewSequence();
    continue_.InsertCallback(kHideAt, [self] {
        if (LevelFailedDialog* d = self.get()) d->Hide(false);
    });
    continue_.InsertCallback(kTransitionHideAt, [] {
        if (ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) fade->Hide();
    });
}
