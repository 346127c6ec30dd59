/*
 * Turns requests for a kind of sound effect into one-shots: Play picks the clip, drops repeats by
 * mode and queues the rest, and LateUpdate sounds the queue and empties it. Two switches live in
 * the key-value store and are mirrored in fields that Initialize loads, while the game's own sound
 * setting is asked again on each request and each late update.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Codec.h"
#include "game/core/GameSettings.h"

EC_ENUM(FxType, {"NONE", FxType::NONE}, {"DOUBLE_COINS", FxType::DOUBLE_COINS},
        {"FAIL", FxType::FAIL}, {"MONEY_COUNTER", FxType::MONEY_COUNTER},
        {"PROGRESS_TICK", FxType::PROGRESS_TICK}, {"SHOP_TICK", FxType::SHOP_TICK},
        {"SHOP_WIN", FxType::SHOP_WIN},
        {"SKIN_UNLOCK_LEVELCOMPLETED", FxType::SKIN_UNLOCK_LEVELCOMPLETED},
        {"WHOOSH", FxType::WHOOSH}, {"WIN", FxType::WIN},
        {"GIFT_PROGRESS_COMPLETE", FxType::GIFT_PROGRESS_COMPLETE},
        {"CHEST_OPEN", FxType::CHEST_OPEN}, {"CHEST_OPEN_BIGPRIZE", FxType::CHEST_OPEN_BIGPRIZE},
        {"OPEN_CHEST_DIALOG", FxType::OPEN_CHEST_DIALOG}, {"COLLECT_COIN", FxType::COLLECT_COIN},
        {"BOMB_MISSILE", FxType::BOMB_MISSILE}, {"BOMB_HIT", FxType::BOMB_HIT},
        {"MONEY_COUNTER_SHORT", FxType::MONEY_COUNTER_SHORT},
        {"BUILDER_COLLECT_COIN", FxType::BUILDER_COLLECT_COIN},
        {"BUILDER_BUILD_BUILDING", FxType::BUILDER_BUILD_BUILDING});
EC_ENUM(FxPlayMode, {"SINGLE", FxPlayMode::SINGLE}, {"FRAME", FxPlayMode::FRAME});

EC_RECORD(FxClip, "FxClip") {
    type.Field("type", &FxClip::type);
    type.Field("clip", &FxClip::clip);
}

EC_COMPONENT(AudioManager, "AudioManager") {
    type.Field("musicAudioSource", &AudioManager::musicAudioSource);
    type.Field("fxAudioSource", &AudioManager::fxAudioSource);
    type.Field("fxAudioClips", &AudioManager::fxAudioClips);
}

namespace {

// A value without a name comes back as its number, so 42 gives "42" and the log line still tells
// what was asked for.
std::string FxTypeName(FxType type) {
    for (const auto& [name, value] : ec::EnumNames<FxType>::Names())
        if (value == type) return name;
    return std::to_string(static_cast<int32_t>(type));
}

// Accepts 0 to 19. The cast is signed, so negative values read from content are refused too.
bool IsKnown(FxType type) {
    const auto v = static_cast<int32_t>(type);
    return v >= 0 && v < kFxTypeCount;
}

}  // namespace

void AudioManager::Awake() {
    ComponentSingleton<AudioManager>::Awake();
    Initialize();
    // Said at every start-up: the manager never loads clips from the content folder itself, so
    // only the clips the scene hands it can sound.
    ec::Log::Write(
        "AudioManager is disabled so that it does not load its clips from the content folder");
}

// A switch that was never saved counts as on; a saved value other than 1 counts as off. The repeat
// marks go back to zero, but effects already queued stay queued.
void AudioManager::Initialize() {
    ec::KeyValueStore& store = ec::KeyValueStore::Current();
    soundEnabled_ = store.GetInt(SOUND_ENABLED_KEY, 1) == 1;
    musicEnabled_ = store.GetInt(MUSIC_ENABLED_KEY, 1) == 1;
    // Both players follow the sound switch here; the music switch only starts and stops the music.
    if (fxAudioSource) fxAudioSource->SetEnabled(soundEnabled_);
    if (musicAudioSource) musicAudioSource->SetEnabled(soundEnabled_);
    inPlayingTimeFlags_.fill(0.f);
    inPlayingFrameFlags_.fill(0);
}

bool AudioManager::MusicEnabled() const {
    return ec::KeyValueStore::Current().GetInt(MUSIC_ENABLED_KEY, 1) == 1;
}

// The choice is saved before the player is looked at, so it is kept even when no music source is
// set.
void AudioManager::SetMusicEnabled(bool enabled) {
    ec::KeyValueStore::Current().SetInt(MUSIC_ENABLED_KEY, enabled ? 1 : 0);
    musicEnabled_ = enabled;
    if (!musicAudioSource) return;
    if (enabled)
        musicAudioSource->Play();
    else
        musicAudioSource->Stop();
}

bool AudioManager::SoundEnabled() const {
    return ec::KeyValueStore::Current().GetInt(SOUND_ENABLED_KEY, 1) == 1;
}

void AudioManager::SetSoundEnabled(bool enabled) {
    ec::KeyValueStore::Current().SetInt(SOUND_ENABLED_KEY, enabled ? 1 : 0);
    soundEnabled_ = enabled;
}

// Entries without a clip are passed over, so a later entry of the same kind can still serve; among
// several with clips the first wins.
ec::AudioClip* AudioManager::FindClip(FxType fxType) const {
    if (!IsKnown(fxType)) return nullptr;
    for (const FxClip& c : fxAudioClips)
        if (c.type == fxType && c.clip) return c.clip;
    return nullptr;
}

void AudioManager::Play(FxType fxType, FxPlayMode mode, float volume, float pitch) {
    if (!GameSettings::SoundOn() || fxType == FxType::NONE || !soundEnabled_) return;
    ec::AudioClip* clip = FindClip(fxType);
    // Decoded here, not on first play, so that a single-mode request knows the clip's length.
    std::string error;
    // A clip that fails to load is treated as missing from here on, so the log gets the reason
    // first and then the not-found line.
    if (clip && !clip->EnsureLoaded(error)) {
        ec::Log::Error("AudioManager: " + error);
        clip = nullptr;
    }
    if (!clip) {
        ec::Log::Write("Requested clip not found: " + FxTypeName(fxType));
        return;
    }
    // In range for both mark arrays: NONE returned at the top, and FindClip gives null for values
    // outside the known kinds.
    const auto index = static_cast<size_t>(fxType);
    const float now = ec::Time::time();
    const int64_t frame = ec::Time::frameCount();
    if (mode == FxPlayMode::FRAME) {
        if (frame == inPlayingFrameFlags_[index]) return;
    } else if (mode == FxPlayMode::SINGLE) {
        // With a clip of 0.5 s accepted at 10.0, a request at 10.25 is dropped (0.25 < 0.5) and
        // one at 10.5 passes. The length is not adjusted for pitch.
        if (now - inPlayingTimeFlags_[index] < clip->length()) return;
    }
    // Both marks are set whichever mode was asked for, so a FRAME request also holds back a later
    // SINGLE one of its kind. Dropped requests return earlier and do not prolong the wait.
    inPlayingTimeFlags_[index] = now;
    inPlayingFrameFlags_[index] = frame;
    fxQueue_.push_back({clip, fxType, volume, pitch});
}

// The repeat marks stay as they are, so a removed request still counts against later ones of its
// kind.
void AudioManager::FilterFxQueue(FxType fxType) {
    std::erase_if(fxQueue_, [fxType](const FxRequest& r) { return r.type == fxType; });
}

void AudioManager::LateUpdate() {
    // The game's own sound switch (the settings dialog's) silences the music too, without losing
    // its place: it plays on muted and is heard again from there when the switch comes back on.
    if (ec::AudioSource* music = musicAudioSource.get()) music->mute = !GameSettings::SoundOn();
    PlayQueue();
}

void AudioManager::PlayQueue() {
    if (fxQueue_.empty()) return;
    const float now = ec::Time::time();
    for (const FxRequest& r : fxQueue_) {
        // The comparison is strict: with fxMutesIn at 5, a queue reached at time 5.0 is dropped
        // and one reached at 5.1 sounds.
        if (fxMutesIn < now && fxAudioSource) {
            // The requests share one source, so its pitch has to be set before each one-shot.
            fxAudioSource->pitch = r.pitch;
            fxAudioSource->PlayOneShot(r.clip, r.volume);
        }
    }
    // Emptied even when nothing sounded, so effects asked for during a mute do not burst out when
    // it ends.
    fxQueue_.clear();
}
