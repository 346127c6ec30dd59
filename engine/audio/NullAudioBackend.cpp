/*
 * Simulates playback against the unscaled clock, so sounds last as long as they would on a device
 * even when game time is slowed. Play stores a start and a length, and IsPlaying compares them
 * with the present time.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace ec {

uint32_t NullAudioBackend::Play(AudioClip& clip, float volume, float pitch, bool loop) {
    // Recorded before loading, so a clip that cannot be decoded still counts as played.
    plays.push_back({clip.name(), volume, pitch, loop});
    std::string ignored;
    // The length needs decoded samples. On failure it is 0, so a voice that does not loop has
    // ended at once.
    clip.EnsureLoaded(ignored);
    const double now = Time::unscaledTime();
    std::erase_if(voices_, [&](const Voice& v) { return !v.loop && now >= v.start + v.length; });
    const float p = pitch > 0.01f ? pitch : 0.01f;
    // A 3-second clip at pitch 1.5 lasts 2 seconds. The floor of 0.01 keeps the divisor positive.
    voices_.push_back({nextHandle_, volume, pitch, loop, now, clip.length() / p});
    return nextHandle_++;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(uint32_t handle) const {
    for (const auto& v : voices_)
        if (v.handle == handle) return &v;
    return nullptr;
}
NullAudioBackend::Voice* NullAudioBackend::Find(uint32_t handle) {
    for (auto& v : voices_)
        if (v.handle == handle) return &v;
    return nullptr;
}

void NullAudioBackend::Stop(uint32_t voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.handle == voice; });
}
void NullAudioBackend::SetVolume(uint32_t voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = volume;
}
void NullAudioBackend::SetPitch(uint32_t voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}
float NullAudioBackend::VoiceVolume(uint32_t voice) const {
    const Voice* v = Find(voice);
    return v && IsPlaying(voice) ? v->volume : -1.f;
}

bool NullAudioBackend::IsPlaying(uint32_t voice) const {
    const Voice* v = Find(voice);
    return v && (v->loop || Time::unscaledTime() < v->start + v->length);
}

}  // namespace ec
