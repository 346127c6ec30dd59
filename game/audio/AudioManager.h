#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/ComponentSingleton.h"

namespace ec {
class AudioClip;
class AudioSource;
}  // namespace ec

// The sound effects the game can ask for.
enum class FxType : int32_t {
    NONE = 0,
    DOUBLE_COINS = 1,
    FAIL = 2,
    MONEY_COUNTER = 3,
    PROGRESS_TICK = 4,
    SHOP_TICK = 5,
    SHOP_WIN = 6,
    SKIN_UNLOCK_LEVELCOMPLETED = 7,
    WHOOSH = 8,
    WIN = 9,
    GIFT_PROGRESS_COMPLETE = 10,
    CHEST_OPEN = 11,
    CHEST_OPEN_BIGPRIZE = 12,
    OPEN_CHEST_DIALOG = 13,
    COLLECT_COIN = 14,
    BOMB_MISSILE = 15,
    BOMB_HIT = 16,
    MONEY_COUNTER_SHORT = 17,
    BUILDER_COLLECT_COIN = 18,
    BUILDER_BUILD_BUILDING = 19,
};
inline constexpr int kFxTypeCount = 20;

// How repeats of one kind are dropped.
enum class FxPlayMode : int32_t {
    SINGLE = 0,  // not again while its clip is still playing
    FRAME = 1,   // at most once per frame
};

// One queued effect.
struct FxRequest {
    ec::AudioClip* clip = nullptr;
    FxType type = FxType::NONE;
    float volume = 1.f;
    float pitch = 1.f;
};

// Which clip sounds for a kind of effect (set in content).
struct FxClip {
    FxType type = FxType::NONE;
    ec::AudioClip* clip = nullptr;
};

// Plays the game's short sound effects by kind and owns the music player. Requests are filtered
// by their play mode, queued, and played together once per frame after all updates, as one-shots
// on the effects player.
class AudioManager final : public ComponentSingleton<AudioManager> {
public:
    inline static const std::string MUSIC_ENABLED_KEY = "PLAYER_MUSIC_ENABLED";
    inline static const std::string SOUND_ENABLED_KEY = "PLAYER_SOUND_ENABLED";

    ec::Ref<ec::AudioSource> musicAudioSource;
    ec::Ref<ec::AudioSource> fxAudioSource;
    // The clip of each kind; a kind without one is logged and skipped when asked for.
    std::vector<FxClip> fxAudioClips;
    // Queued effects are dropped until this game time.
    float fxMutesIn = 0.f;

    void Awake() override;
    void LateUpdate() override;

    // The manager's own switches, saved apart from the game's sound switch.
    bool MusicEnabled() const;
    void SetMusicEnabled(bool enabled);
    bool SoundEnabled() const;
    void SetSoundEnabled(bool enabled);

    void Play(FxType fxType, FxPlayMode mode, float volume, float pitch);
    // Drops every queued request of that kind.
    void FilterFxQueue(FxType fxType);
    // Reads the switches and enables the players to match.
    void Initialize();

    const std::vector<FxRequest>& queue() const { return fxQueue_; }

private:
    ec::AudioClip* FindClip(FxType fxType) const;
    void PlayQueue();

    bool musicEnabled_ = true;
    bool soundEnabled_ = true;
    // Game time and frame of the last accepted request of each kind, all 0 at start: so a FRAME
    // request in frame 0 is dropped, and a SINGLE request while the game time is still below its
    // clip's length.
    std::array<float, kFxTypeCount + 1> inPlayingTimeFlags_{};
    std::array<int64_t, kFxTypeCount + 1> inPlayingFrameFlags_{};
    std::vector<FxRequest> fxQueue_;
};
