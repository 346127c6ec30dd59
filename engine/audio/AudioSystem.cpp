/*
 * Publishes the running sound system through a global pointer and passes the master volume to
 * whichever backend is in use.
 */
#include "engine/audio/AudioSystem.h"

namespace ec {

namespace {
AudioSystem* g_current = nullptr;
const bool kRegistered =
    RegisterSubsystem([](SubsystemHost& e) { return std::make_unique<AudioSystem>(e); });
}  // namespace

AudioSystem::AudioSystem(SubsystemHost&) {
    (void)kRegistered;
    g_current = this;
}

AudioSystem::~AudioSystem() {
    // Clears the pointer only if it still names this object, so a system created later stays
    // current.
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

void AudioSystem::SetBackend(AudioBackend* device) {
    device_ = device;
    // A newly installed backend has not received earlier volume changes, so the stored value is
    // sent again.
    backend().SetMasterVolume(masterVolume_);
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = volume < 0.f ? 0.f : (volume > 1.f ? 1.f : volume);
    backend().SetMasterVolume(masterVolume_);
}

}  // namespace ec
