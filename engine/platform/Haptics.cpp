/*
 * Passes vibration requests from the Haptics facade to the installed backend, and implements the
 * backend that rumbles a game controller through SDL. The facade limits intensities and sharpness
 * to 0..1. GamepadHaptics turns each request into low and high motor strengths plus a length, and
 * sends them through Drive, which first checks whether the controller has gone or a new one has
 * appeared. In the browser build the controller functions are empty stubs.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>

#include "engine/core/Log.h"

// The browser build has no SDL and so no game controller: GamepadHaptics is inert there.
#if !defined(__EMSCRIPTEN__)
#include <SDL.h>
#endif

namespace ec {

namespace {
// Kept until the next SetBackend call, so a backend must be replaced or set to null before it is
// destroyed.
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
    // Reached only by a value outside the enum; it gives no rumble, like None.
    return {0.f, 0.f};
}

GamepadHaptics::Rumble GamepadHaptics::TransientRumble(float intensity, float sharpness) {
    // Length falls from 0.12 s at sharpness 0 to 0.03 s at 1; sharpness 0.5 gives 0.075 s.
    return {Clamp01(intensity), 0.03f + 0.09f * (1.f - Clamp01(sharpness))};
}

#if !defined(__EMSCRIPTEN__)
GamepadHaptics::GamepadHaptics() {
    // SDL counts subsystem starts, so the destructor quits only if this start succeeded.
    sdlStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!sdlStarted_) {
        Log::Write(std::string("Vibration is off: ") + SDL_GetError());
        return;
    }
    FindController();
    if (!controller_) Log::Write("Vibration is off: no game controller");
}

GamepadHaptics::~GamepadHaptics() {
    // The controller is closed while its subsystem is still running.
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadHaptics::FindController() {
    // Stored even when no controller opens, so FollowControllers does not scan again until the
    // count changes.
    knownDevices_ = SDL_NumJoysticks();
    for (int i = 0; i < knownDevices_; ++i) {
        // The count covers all joysticks; those SDL has no controller mapping for are skipped.
        if (!SDL_IsGameController(i)) continue;
        if ((controller_ = SDL_GameControllerOpen(i))) return true;
    }
    return false;
}

// Controllers come and go while the game runs: a removed one is let go, and while there is none,
// a change in the number of devices is the cue to look again. SDL keeps its device list current
// as the window's events are pumped.
void GamepadHaptics::FollowControllers() {
    if (!sdlStarted_) return;
    auto* c = static_cast<SDL_GameController*>(controller_);
    if (c && !SDL_GameControllerGetAttached(c)) {
        SDL_GameControllerClose(c);
        // FindController assigns the pointer only when it tries to open a device, so with none
        // left the closed one would otherwise stay in use.
        controller_ = nullptr;
        Log::Write("Vibration is off: the game controller was removed");
        if (FindController()) Log::Write(std::string("Vibration: game controller ") + name());
        return;
    }
    if (!controller_ && SDL_NumJoysticks() != knownDevices_ && FindController())
        Log::Write(std::string("Vibration: game controller ") + name());
}

const char* GamepadHaptics::name() const {
    const char* n = controller_
                        ? SDL_GameControllerName(static_cast<SDL_GameController*>(controller_))
                        : nullptr;
    // SDL may have no name for a controller; callers append the result to a string, so null must
    // not get out.
    return n ? n : "";
}

// Strengths scale to SDL's 16-bit range and seconds to milliseconds: 0.5 becomes 32767, and 0.5 s
// becomes 500. A new rumble replaces the one under way.
void GamepadHaptics::Drive(float low, float high, float seconds) {
    FollowControllers();
    if (!controller_) return;
    SDL_GameControllerRumble(
        static_cast<SDL_GameController*>(controller_), static_cast<Uint16>(Clamp01(low) * 65535.f),
        static_cast<Uint16>(Clamp01(high) * 65535.f), static_cast<Uint32>(seconds * 1000.f));
}
#else
GamepadHaptics::GamepadHaptics() = default;
GamepadHaptics::~GamepadHaptics() = default;
bool GamepadHaptics::FindController() {
    return false;
}
void GamepadHaptics::FollowControllers() {}
const char* GamepadHaptics::name() const {
    return "";
}
void GamepadHaptics::Drive(float, float, float) {}
#endif

void GamepadHaptics::PlayPreset(HapticPreset preset) {
    if (preset == HapticPreset::None) return;  // leaves a rumble that is under way alone
    const auto r = PresetRumble(preset);
    Drive(r.strength, r.strength, r.seconds);
}
void GamepadHaptics::PlayTransient(float intensity, float sharpness) {
    // Intensity 0.8 with sharpness 0.25 gives 0.6 on the low motor and 0.2 on the high.
    const auto r = TransientRumble(intensity, sharpness);
    // Sharp taps sit in the high-frequency motor, soft ones in the low.
    Drive(r.strength * (1.f - sharpness), r.strength * sharpness, r.seconds);
}
void GamepadHaptics::PlayContinuous(float intensity, float sharpness, float duration) {
    // Both motors keep at least half the intensity: sharpness 0 gives low full and high half,
    // sharpness 1 the reverse.
    Drive(intensity * (1.f - sharpness * 0.5f), intensity * (0.5f + sharpness * 0.5f), duration);
}
void GamepadHaptics::Stop() {
    // Zero strengths replace the current rumble, which ends it.
    Drive(0.f, 0.f, 0.f);
}

}  // namespace ec
