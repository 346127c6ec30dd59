/*
 * Turns the fields of a source into calls on the current audio backend and keeps the voice handles
 * that come back. Play owns a single main voice, while PlayOneShot adds voices to a list, each
 * with its own scale. Update compares volume, pitch and mute with the values last applied and
 * calls Apply when one differs, so steady sounds cost no backend calls. Without an AudioSystem,
 * playback calls do nothing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(AudioSource, "AudioSource") {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("pitch", &AudioSource::pitch);
    type.Field("loop", &AudioSource::loop);
    type.Field("playOnAwake", &AudioSource::playOnAwake);
    type.Field("mute", &AudioSource::mute);
}

AudioBackend* AudioSource::Backend() {
    AudioSystem* s = AudioSystem::Current();
    return s ? &s->backend() : nullptr;
}

void AudioSource::Play() {
    AudioBackend* b = Backend();
    if (!b) return;
    // The old main voice is stopped before the clip is checked, so replaying never overlaps itself
    // and Play with no clip acts as a stop.
    if (voice_) b->Stop(voice_);
    voice_ = 0;
    if (!clip) return;
    voice_ = b->Play(*clip, Gain(1.f), pitch, loop);
    appliedVolume_ = volume;
    appliedPitch_ = pitch;
    appliedMute_ = mute;
}

void AudioSource::Stop() {
    AudioBackend* b = Backend();
    if (!b) return;
    if (voice_) b->Stop(voice_);
    voice_ = 0;
    for (auto& [v, scale] : oneShots_) b->Stop(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    AudioBackend* b = Backend();
    if (!b || !oneShot) return;
    // Ended one-shots are dropped here, which keeps the list from growing with every sound played.
    std::erase_if(oneShots_, [b](const auto& s) { return !b->IsPlaying(s.first); });
    if (const uint32_t v = b->Play(*oneShot, Gain(volumeScale), pitch, false)) oneShots_.emplace_back(v, volumeScale);
}

bool AudioSource::isPlaying() const {
    AudioSystem* s = AudioSystem::Current();
    return s && voice_ && s->backend().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Apply() {
    AudioBackend* b = Backend();
    if (!b) return;
    if (voice_) {
        b->SetVolume(voice_, Gain(1.f));
        b->SetPitch(voice_, pitch);
    }
    for (auto& [v, scale] : oneShots_) {
        // Each one-shot keeps its own scale: at volume 0.5 a scale of 0.4 gives 0.2, and mute
        // gives 0.
        b->SetVolume(v, Gain(scale));
        b->SetPitch(v, pitch);
    }
    appliedVolume_ = volume;
    appliedPitch_ = pitch;
    appliedMute_ = mute;
}

void AudioSource::Update() {
    if (volume != appliedVolume_ || pitch != appliedPitch_ || mute != appliedMute_) Apply();
}

}  // namespace ec
