#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ec {

class AudioClip;

// Plays decoded clips on voices. A voice is named by a handle that never comes back once the voice
// has ended, so holding an old handle is harmless. 0 is "no voice".
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual uint32_t Play(AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetVolume(uint32_t voice, float volume) = 0;
    virtual void SetPitch(uint32_t voice, float pitch) = 0;
    virtual bool IsPlaying(uint32_t voice) const = 0;
    // Volume of everything (the listener).
    virtual void SetMasterVolume(float volume) = 0;
};

// No sound device: plays nothing, but keeps time (a voice plays for the clip's length over its
// pitch, or until stopped when looping) and records every play, which is what tests look at.
class NullAudioBackend final : public AudioBackend {
public:
    struct PlayRecord {
        std::string clip;
        float volume;
        float pitch;
        bool loop;
    };

    uint32_t Play(AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetVolume(uint32_t voice, float volume) override;
    void SetPitch(uint32_t voice, float pitch) override;
    bool IsPlaying(uint32_t voice) const override;
    void SetMasterVolume(float volume) override { masterVolume = volume; }
    // The current volume of a voice that is still playing, else a negative number.
    float VoiceVolume(uint32_t voice) const;

    std::vector<PlayRecord> plays;
    float masterVolume = 1.f;

private:
    struct Voice {
        uint32_t handle;
        float volume, pitch;
        bool loop;
        double start;
        double length;
    };
    const Voice* Find(uint32_t handle) const;
    Voice* Find(uint32_t handle);
    std::vector<Voice> voices_;
    uint32_t nextHandle_ = 1;
};

}  // namespace ec
