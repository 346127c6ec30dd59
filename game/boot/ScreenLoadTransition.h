#pragma once

#include "game/boot/FadeOverlay.h"

// The fade overlay around every level (re)build: the level load and the result dialogs show it
// before they tear the level down and hide it once the new one stands.
class ScreenLoadTransition final : public FadeOverlay<ScreenLoadTransition> {};
