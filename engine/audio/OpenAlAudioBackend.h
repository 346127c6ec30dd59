#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace ec {

// Sound through OpenAL Soft: one buffer per clip, a fixed pool of sources as voices. When every
// source is busy a new sound takes the one that started longest ago.
class OpenAlAudioBackend final : public AudioBackend {
public:
    // Null with a reason when there is no sound device.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string& error);
    ~OpenAlAudioBackend() override;

    uint32_t Play(AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(uint32_t voice) override;
    void SetVolume(uint32_t voice, float volume) override;
    void SetPitch(uint32_t voice, float pitch) override;
    bool IsPlaying(uint32_t voice) const override;
    void SetMasterVolume(float volume) override;

private:
    OpenAlAudioBackend() = default;
    struct Source {
        unsigned id = 0;
        uint32_t generation = 0;
        uint64_t startedAt = 0;
    };
    // The source a handle names, if that voice still owns it.
    const Source* Resolve(uint32_t voice) const;
    unsigned Buffer(AudioClip& clip);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<Source> sources_;
    std::unordered_map<int32_t, unsigned> buffers_;  // by clip instance id
    uint64_t plays_ = 0;
};

}  // namespace ec
