#include "engine/platform/Haptics.h"

#include <algorithm>

#include "engine/core/Log.h"

// The browser build has no SDL and so no game controller: GamepadHaptics is inert there.
#if !defined(__EMSCRIPTEN__)
#include <SDL.h>
#endif

namespace ec {

namespace {
HapticsBackend* g_backend = nullptr;
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

void Haptics::SetBackend(HapticsBackend* backend) {
    g_backend = backend;
}
HapticsBackend* Haptics::backend() {
    return g_backend;
}
void Haptics::PlayPreset(HapticPreset preset) {
    if (g_backend) g_backend->PlayPreset(preset);
}
void Haptics::PlayTransient(float intensity, float sharpness) {
    if (g_backend) g_backend->PlayTransient(Clamp01(intensity), Clamp01(sharpness));
}
void Haptics::PlayContinuous(float intensity, float sharpness, float duration) {
    if (g_backend)
        g_backend->PlayContinuous(Clamp01(intensity), Clamp01(sharpness), std::max(duration, 0.f));
}
void Haptics::Stop() {
    if (g_backend) g_backend->Stop();
}

GamepadHaptics::Rumble GamepadHaptics::PresetRumble(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return {0.2f, 0.03f};
        case HapticPreset::Success:
            return {0.5f, 0.15f};
        case HapticPreset::Warning:
            return {0.6f, 0.2f};
        case HapticPreset::Failure:
            return {0.8f, 0.3f};
        case HapticPreset::LightImpact:
            return {0.3f, 0.05f};
        case HapticPreset::MediumImpact:
            return {0.55f, 0.08f};
        case HapticPreset::HeavyImpact:
            return {0.9f, 0.12f};
        case HapticPreset::RigidImpact:
            return {0.7f, 0.04f};
        case HapticPreset::SoftImpact:
            return {0.4f, 0.1f};
        case HapticPreset::None:
            return {0.f, 0.f};
    }
    return {0.f, 0.f};
}

GamepadHaptics::Rumble GamepadHaptics::TransientRumble(float intensity, float sharpness) {
    return {Clamp01(intensity), 0.03f + 0.09f * (1.f - Clamp01(sharpness))};
}

#if !defined(__EMSCRIPTEN__)
GamepadHaptics::GamepadHaptics() {
    sdlStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!sdlStarted_) {
        Log::Write(std::string("Vibration is off: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (controller_ = SDL_GameControllerOpen(i))) break;
    if (!controller_) Log::Write("Vibration is off: no game controller");
}

GamepadHaptics::~GamepadHaptics() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadHaptics::Drive(float low, float high, float seconds) {
    if (!controller_) return;
    SDL_GameControllerRumble(
        static_cast<SDL_GameController*>(controller_), static_cast<Uint16>(Clamp01(low) * 65535.f),
        static_cast<Uint16>(Clamp01(high) * 65535.f), static_cast<Uint32>(seconds * 1000.f));
}
#else
GamepadHaptics::GamepadHaptics() = default;
GamepadHaptics::~GamepadHaptics() = default;
void GamepadHaptics::Drive(float, float, float) {}
#endif

void GamepadHaptics::PlayPreset(HapticPreset preset) {
    if (preset == HapticPreset::None) return;  // leaves a rumble that is under way alone
    const auto r = PresetRumble(preset);
    Drive(r.strength, r.strength, r.seconds);
}
void GamepadHaptics::PlayTransient(float intensity, float sharpness) {
    const auto r = TransientRumble(intensity, sharpness);
    // Sharp taps sit in the high-frequency motor, soft ones in the low.
    Drive(r.strength * (1.f - sharpness), r.strength * sharpness, r.seconds);
}
void GamepadHaptics::PlayContinuous(float intensity, float sharpness, float duration) {
    Drive(intensity * (1.f - sharpness * 0.5f), intensity * (0.5f + sharpness * 0.5f), duration);
}
void GamepadHaptics::Stop() {
    Drive(0.f, 0.f, 0.f);
}

}  // namespace ec
