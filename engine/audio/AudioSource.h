#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace ec {

class AudioClip;
class AudioBackend;

// Plays sounds for its object: one main clip (music, a loop) with Play/Stop, and any number of
// overlapping one-shots. Volume, pitch and mute changes apply to what is playing, the next frame
// at the latest. Disabling the source stops its sounds.
class AudioSource final : public Component {
public:
    AudioClip* clip = nullptr;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    void Play();
    void Stop();
    // Plays `oneShot` once at volume × scale, over whatever else this source plays.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.f);
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static AudioBackend* Backend();
    float Gain(float scale) const { return mute ? 0.f : volume * scale; }
    void Apply();

    uint32_t voice_ = 0;
    std::vector<std::pair<uint32_t, float>> oneShots_;  // voice, volume scale
    float appliedVolume_ = 1.f, appliedPitch_ = 1.f;
    bool appliedMute_ = false;
};

}  // namespace ec
