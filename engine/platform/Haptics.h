#pragma once

#include <vector>

namespace ec {

// The kinds of preset haptics phones offer; None is the empty preset, which plays no haptic.
enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None
};

// Where vibration requests go. Intensity and sharpness are 0..1; durations in seconds.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void PlayPreset(HapticPreset preset) = 0;
    virtual void PlayTransient(float intensity, float sharpness) = 0;
    virtual void PlayContinuous(float intensity, float sharpness, float duration) = 0;
    virtual void Stop() = 0;
};

// Remembers every request, for tests.
class RecordingHaptics final : public HapticsBackend {
public:
    struct Call {
        enum class Kind { Preset, Transient, Continuous, Stop } kind;
        HapticPreset preset = HapticPreset::Selection;
        float intensity = 0.f, sharpness = 0.f, duration = 0.f;
        friend bool operator==(const Call&, const Call&) = default;
    };
    void PlayPreset(HapticPreset preset) override { calls.push_back({Call::Kind::Preset, preset}); }
    void PlayTransient(float intensity, float sharpness) override {
        calls.push_back({Call::Kind::Transient, HapticPreset::Selection, intensity, sharpness});
    }
    void PlayContinuous(float intensity, float sharpness, float duration) override {
        calls.push_back(
            {Call::Kind::Continuous, HapticPreset::Selection, intensity, sharpness, duration});
    }
    void Stop() override { calls.push_back({Call::Kind::Stop}); }
    std::vector<Call> calls;
};

// The desktop stand-in: a connected game controller rumbles with a matching strength and length;
// without one nothing happens. A controller plugged in while the game runs is taken up at the next
// request, and a removed one is let go.
class GamepadHaptics final : public HapticsBackend {
public:
    GamepadHaptics();
    ~GamepadHaptics() override;
    void PlayPreset(HapticPreset preset) override;
    void PlayTransient(float intensity, float sharpness) override;
    void PlayContinuous(float intensity, float sharpness, float duration) override;
    void Stop() override;

    // Strength (0..1) and length (seconds) a preset rumbles with.
    struct Rumble {
        float strength;
        float seconds;
    };
    static Rumble PresetRumble(HapticPreset preset);
    // A transient's rumble: sharper taps are shorter.
    static Rumble TransientRumble(float intensity, float sharpness);

    bool hasController() const { return controller_ != nullptr; }
    const char* name() const;  // the controller in use, or ""

private:
    bool FindController();
    void FollowControllers();
    void Drive(float low, float high, float seconds);
    // Unused in the browser build, which has no SDL.
    [[maybe_unused]] void* controller_ = nullptr;
    [[maybe_unused]] bool sdlStarted_ = false;
    [[maybe_unused]] int knownDevices_ = 0;  // devices seen at the last look
};

// The haptics facade the game calls. Without a backend, requests do nothing.
class Haptics {
public:
    static void SetBackend(HapticsBackend* backend);  // not owned
    static HapticsBackend* backend();
    static void PlayPreset(HapticPreset preset);
    static void PlayTransient(float intensity, float sharpness);
    static void PlayContinuous(float intensity, float sharpness, float duration);
    static void Stop();
};

}  // namespace ec
