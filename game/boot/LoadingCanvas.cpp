/*
 * Drives one bar image from static calls. SetProgress records the value asked for, then starts a
 * tween of the fill or, near 1, sets it outright; progress() returns that record, not the fill
 * drawn at the moment.
 */
#include "game/boot/LoadingCanvas.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(LoadingCanvas, "LoadingCanvas") {
    type.Field("fill", &LoadingCanvas::fill);
}

void LoadingCanvas::Awake() {
    ComponentSingleton<LoadingCanvas>::Awake();
    ec::DontDestroyOnLoad(gameObject());
    if (ec::Image* image = fill.get()) image->SetFillAmount(0.f);
}

void LoadingCanvas::SetProgress(float progress) {
    LoadingCanvas* canvas = Instance();
    if (!canvas) return;
    ec::Image* image = canvas->fill.get();
    if (!image) return;
    canvas->progress_ = progress;
    // Without this an older tween would go on writing the same fill.
    ec::Tweens::Kill(image);
    if (std::fabs(progress - 1.f) < 0.01f) {
        ec::Tweens::Kill(canvas);
        image->SetFillAmount(1.f);
        return;
    }
    ec::Tweens::To(*image, &ec::Image::GetFillAmount, &ec::Image::SetFillAmount, progress,
                   kFillTime);
}

float LoadingCanvas::progress() {
    const LoadingCanvas* canvas = Instance();
    return canvas ? canvas->progress_ : 0.f;
}
