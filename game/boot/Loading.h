#pragma once

#include "game/boot/FadeOverlay.h"

// A second overlay with the same fades as ScreenLoadTransition, for screens that want their own.
class Loading final : public FadeOverlay<Loading> {};
