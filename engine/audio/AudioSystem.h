#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineSubsystem.h"

namespace ec {

// The engine's sound server: the backend every AudioSource plays through. It starts with the
// null backend (headless runs and tests); the windowed player installs OpenAL when a device opens.
class AudioSystem final : public EngineSubsystem {
public:
    explicit AudioSystem(SubsystemHost& engine);
    ~AudioSystem() override;

    static AudioSystem* Current();

    AudioBackend& backend() { return device_ ? *device_ : null_; }
    // The null backend, whatever is installed (what tests read plays from).
    NullAudioBackend& nullBackend() { return null_; }
    // Not owned; null goes back to the null backend.
    void SetBackend(AudioBackend* device);

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

private:
    NullAudioBackend null_;
    AudioBackend* device_ = nullptr;
    float masterVolume_ = 1.f;
};

}  // namespace ec
