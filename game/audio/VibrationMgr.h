#pragma once

#include <cstdint>
#include <map>

#include "engine/platform/Haptics.h"
#include "engine/routine/Routine.h"

// The haptic kinds gameplay and dialogs ask for.
enum class VibrationType : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7,
};

// Pulses that would fire far too often (one per burning object) and are thinned out per kind.
enum class VibrationThrottleType : int32_t {
    FIRE_BURN_OBJECT = 0,
};

// The game's haptics: preset pulses, transient and continuous haptics, throttled pulses and timed
// series, all honouring the vibration switch. Android builds feel only the series: every other
// request is ignored there. Static only.
class VibrationMgr {
public:
    VibrationMgr() = delete;

    static void Vibrate(VibrationType type);
    // Intensity and sharpness 0..1.
    static void VibrateTransient(float intensity, float sharpness);
    static void ContinousHaptic(float intensity, float sharpness, float duration);
    static void StopContinousHaptic();
    // A transient pulse of the given intensity (also its sharpness), at most one per the kind's
    // interval of game time.
    static void VibrateThrottle(VibrationThrottleType type, float intensity);
    // A series of `count` presets, `delay` seconds apart after `initialDelay`; start it on one of
    // the caller's own components. The switch is read once, when the routine starts.
    static ec::Routine VibrateContinously(VibrationType type, int count, float delay,
                                          float initialDelay);

    // The preset a kind plays; None plays the platform's empty preset. Unknown values play the
    // failure preset.
    static ec::HapticPreset ToType(VibrationType type);

    // Minimum interval of each throttled kind, in seconds of game time.
    static const std::map<VibrationThrottleType, float> THROTTLE_DURATIONS;
    // Game time after which the next pulse of a kind may fire. Game time restarts with a new
    // engine, so a new session (or test) sets it back to one interval into the game.
    static void ResetThrottleTimes();

private:
    static bool Blocked();
    static void PlayPreset(VibrationType type);
    static std::map<VibrationThrottleType, float> THROTTLE_TIMES;
};
