/*
 * Plays clips on a fixed pool of OpenAL sources and gives callers a voice handle instead of a
 * source id. Play fetches the clip's buffer, picks a source, sets it up and raises that source's
 * generation, so an older handle to the same source stops matching. The other voice calls go
 * through Resolve first and do nothing for a handle that has gone stale. Open makes device,
 * context and sources in that order, and the destructor takes them down in reverse.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace ec {

namespace {
// At most 255, because a handle keeps the source index + 1 in its low 8 bits.
constexpr size_t kVoices = 32;
// Handle = generation << 8 | (source index + 1); generations start at 1 so no handle is 0.
uint32_t MakeHandle(size_t index, uint32_t generation) { return generation << 8 | static_cast<uint32_t>(index + 1); }
}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "cannot start OpenAL on the sound device";
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioBackend> b(new OpenAlAudioBackend());
    b->device_ = device;
    b->context_ = context;
    b->sources_.resize(kVoices);
    for (auto& s : b->sources_) alGenSources(1, &s.id);
    return b;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    for (auto& s : sources_) {
        alSourceStop(s.id);
        alDeleteSources(1, &s.id);
    }
    // Sources go first: OpenAL refuses to delete a buffer that is still attached to one. Deleting
    // buffer 0, left by a clip that failed, has no effect.
    for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlAudioBackend::Buffer(AudioClip& clip) {
    auto it = buffers_.find(clip.GetInstanceID());
    if (it != buffers_.end()) return it->second;
    std::string error;
    unsigned buffer = 0;
    if (clip.EnsureLoaded(error)) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    } else {
        Log::Error("audio: " + error);
    }
    buffers_[clip.GetInstanceID()] = buffer;  // 0 remembers the failure: reported once
    return buffer;
}

uint32_t OpenAlAudioBackend::Play(AudioClip& clip, float volume, float pitch, bool loop) {
    const unsigned buffer = Buffer(clip);
    if (!buffer) return 0;
    size_t pick = 0;
    bool found = false;
    for (size_t i = 0; i < sources_.size() && !found; ++i) {
        ALint state = 0;
        alGetSourcei(sources_[i].id, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            pick = i;
            found = true;
        }
    }
    // With no free source, pick is still 0 and this scan moves it to the lowest play number.
    // Looping voices are not spared.
    if (!found)
        for (size_t i = 1; i < sources_.size(); ++i)
            if (sources_[i].startedAt < sources_[pick].startedAt) pick = i;
    Source& s = sources_[pick];
    // OpenAL rejects a new AL_BUFFER on a source that is playing or paused, so it has to stop
    // first.
    alSourceStop(s.id);
    alSourcei(s.id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(s.id, AL_GAIN, volume);
    alSourcef(s.id, AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
    alSourcei(s.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(s.id, AL_SOURCE_RELATIVE, AL_TRUE);  // 2D sound: no attenuation
    alSourcePlay(s.id);
    // Kept to 24 bits to fit above the index byte. The first play on source 0 gives generation 1
    // and handle 1 << 8 | 1 = 257; after 0xFFFFFF the count skips 0 and goes back to 1.
    s.generation = (s.generation + 1) & 0xFFFFFF;
    if (s.generation == 0) s.generation = 1;
    s.startedAt = ++plays_;
    return MakeHandle(pick, s.generation);
}

const OpenAlAudioBackend::Source* OpenAlAudioBackend::Resolve(uint32_t voice) const {
    const uint32_t index = (voice & 0xFF);
    if (index == 0 || index > sources_.size()) return nullptr;
    const Source& s = sources_[index - 1];
    // Once source 0 is reused its handle is 513, so 257 still finds index 1 but its generation 1
    // no longer equals 2 and the result is null.
    return s.generation == (voice >> 8) ? &s : nullptr;
}

void OpenAlAudioBackend::Stop(uint32_t voice) {
    if (const Source* s = Resolve(voice)) alSourceStop(s->id);
}
void OpenAlAudioBackend::SetVolume(uint32_t voice, float volume) {
    if (const Source* s = Resolve(voice)) alSourcef(s->id, AL_GAIN, volume);
}
void OpenAlAudioBackend::SetPitch(uint32_t voice, float pitch) {
    if (const Source* s = Resolve(voice)) alSourcef(s->id, AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
}
bool OpenAlAudioBackend::IsPlaying(uint32_t voice) const {
    const Source* s = Resolve(voice);
    if (!s) return false;
    ALint state = 0;
    alGetSourcei(s->id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
void OpenAlAudioBackend::SetMasterVolume(float volume) { alListenerf(AL_GAIN, volume); }

}  // namespace ec
