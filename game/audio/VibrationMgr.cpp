/*
 * Turns the game's vibration requests into calls on the engine's haptics. Single requests to play
 * first pass Blocked, which drops them on Android or with the vibration setting off; a preset kind
 * is then mapped by ToType on its way to the device. Throttled pulses share one table of next
 * allowed times, which VibrateThrottle reads and moves forward and ResetThrottleTimes sets back.
 */
#include "game/audio/VibrationMgr.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Codec.h"
#include "game/core/GameSettings.h"

EC_ENUM(VibrationType, {"Selection", VibrationType::Selection}, {"Success", VibrationType::Success},
        {"Warning", VibrationType::Warning}, {"Failure", VibrationType::Failure},
        {"LightImpact", VibrationType::LightImpact}, {"MediumImpact", VibrationType::MediumImpact},
        {"HeavyImpact", VibrationType::HeavyImpact}, {"None", VibrationType::None});
EC_ENUM(VibrationThrottleType, {"FIRE_BURN_OBJECT", VibrationThrottleType::FIRE_BURN_OBJECT});

// Must stay above THROTTLE_TIMES, which is copied from it: statics in one file are initialised in
// order of definition.
const std::map<VibrationThrottleType, float> VibrationMgr::THROTTLE_DURATIONS = {
    {VibrationThrottleType::FIRE_BURN_OBJECT, 0.1f},
};
// Every kind starts one interval into the game: its first pulse waits that long. Made up front
// (not at a kind's first pulse) so that the pulse allocates nothing.
std::map<VibrationThrottleType, float> VibrationMgr::THROTTLE_TIMES = THROTTLE_DURATIONS;

bool VibrationMgr::Blocked() {
    return ec::Application::isAndroid() || !GameSettings::VibrationOn();
}

ec::HapticPreset VibrationMgr::ToType(VibrationType type) {
    using P = ec::HapticPreset;
    switch (type) {
        case VibrationType::Selection:
            return P::Selection;
        case VibrationType::Success:
            return P::Success;
        case VibrationType::Warning:
            return P::Warning;
        case VibrationType::Failure:
            return P::Failure;
        case VibrationType::LightImpact:
            return P::LightImpact;
        case VibrationType::MediumImpact:
            return P::MediumImpact;
        case VibrationType::HeavyImpact:
            return P::HeavyImpact;
        case VibrationType::None:
            return P::None;
    }
    return P::Failure;
}

void VibrationMgr::PlayPreset(VibrationType type) {
    ec::Haptics::PlayPreset(ToType(type));
}

void VibrationMgr::Vibrate(VibrationType type) {
    if (Blocked()) return;
    PlayPreset(type);
}

void VibrationMgr::VibrateTransient(float intensity, float sharpness) {
    if (Blocked()) return;
    ec::Haptics::PlayTransient(intensity, sharpness);
}

void VibrationMgr::ContinousHaptic(float intensity, float sharpness, float duration) {
    if (Blocked()) return;
    ec::Haptics::PlayContinuous(intensity, sharpness, duration);
}

void VibrationMgr::StopContinousHaptic() {
    // Not gated by Blocked, so a haptic started before the setting was switched off can still be
    // ended.
    ec::Haptics::Stop();
}

void VibrationMgr::VibrateThrottle(VibrationThrottleType type, float intensity) {
    if (ec::Application::isAndroid()) return;
    const auto duration = THROTTLE_DURATIONS.find(type);
    if (duration == THROTTLE_DURATIONS.end())
        return;  // a kind without an interval is never throttled into play
    const auto next = THROTTLE_TIMES.try_emplace(type, duration->second).first;
    const float now = ec::Time::time();
    // With the 0.1 interval a pulse at 0.25 sets the next time to 0.35: a call at 0.30 is dropped,
    // one at 0.36 fires.
    if (now > next->second) {
        // The interval is used up even when the setting then makes VibrateTransient play nothing.
        next->second = now + duration->second;
        VibrateTransient(intensity, intensity);
    }
}

ec::Routine VibrationMgr::VibrateContinously(VibrationType type, int count, float delay,
                                             float initialDelay) {
    if (!GameSettings::VibrationOn()) co_return;
    co_await ec::WaitForSeconds{initialDelay};
    // With count 3, delay 0.5 and initialDelay 1 the pulses come at about 1, 1.5 and 2 seconds; a
    // count of 0 or less plays none.
    for (int i = 0; i < count; ++i) {
        PlayPreset(type);
        co_await ec::WaitForSeconds{delay};
    }
}

void VibrationMgr::ResetThrottleTimes() {
    THROTTLE_TIMES = THROTTLE_DURATIONS;
}
