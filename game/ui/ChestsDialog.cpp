/*
 * Registers the dialog and its close action by name.
 */
#include "game/ui/ChestsDialog.h"

#include "engine/reflect/Codec.h"
#include "engine/ui/UiAction.h"

EC_COMPONENT(ChestsDialog, "ChestsDialog") {
    type.Inherits<BaseDialog>();
}

namespace {

const bool kActions = ec::UiActions::Register(&ChestsDialog::CloseClicked, "CloseClicked");

}  // namespace

void ChestsDialog::CloseClicked() {
    (void)kActions;
    // Not immediate, so the out-animation plays before the dialog is destroyed.
    Hide(false);
}
