#pragma once

#include "game/ui/BaseDialog.h"

// The chests, which keys would open: a dialog with the base behaviour only. Nothing in the game
// opens it yet and a chest has no price or reward; developer key C shows it.
class ChestsDialog final : public BaseDialog {
public:
    void OnCreate() override {}
    // Bound to the close button.
    void CloseClicked();
};
