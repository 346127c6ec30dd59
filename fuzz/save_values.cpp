// The save's values as the game reads them back, after anything may have been written under the
// game's keys (another version of the game, a hand-edited save, a disk that flipped bits): the
// input is a list of entries (key, kind, value), stored, then read through every property of the
// game state, the date codes, the timers and the offline-earnings rule. Reading must give a value
// (a default where the stored one makes no sense), never a crash or undefined behaviour.

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "fuzz/FuzzTarget.h"
#include "game/persistence/DateTime.h"
#include "game/persistence/OfflineEarnings.h"
#include "game/persistence/SavedTimerProperty.h"
#include "game/persistence/Skin.h"
#include "game/persistence/Storage.h"

namespace {

// The keys the game reads, and two of a skin collection and a timer.
constexpr const char* kKeys[] = {"currency_main",
                                 "gems",
                                 "keys",
                                 "player_egg_level",
                                 "enemy_dragon_level",
                                 "enemy_dragon_max_hp",
                                 "enemy_dragon_current_hp",
                                 "spawn_new_dragon",
                                 "first_app_open",
                                 "sound_enabled",
                                 "vibration_enabled",
                                 "InterstitialAdFrequency",
                                 "PreviousExtraGemsUsedTime",
                                 "OfflineEarnings",
                                 "PreviousOfflineEarnings",
                                 "level_total",
                                 "level_attempts",
                                 "AutoEquipCachedValue",
                                 "skin_selected_PLAYER_HELMET",
                                 "skin_unlocked_PLAYER_HELMET3",
                                 "fuzz_timer_finish_time",
                                 "fuzz_timer_enabled"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

struct Reader {
    const uint8_t* data;
    size_t size;
    bool Take(void* out, size_t n) {
        if (size < n) return false;
        std::memcpy(out, data, n);
        data += n;
        size -= n;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        ec::Log::SetStderr(false);
        return true;
    }();
    (void)quiet;
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore scope(store);

    // Entries: key index, kind, then an int or a float (4 bytes) or a text (a length byte, then
    // that many bytes).
    Reader in{data, size};
    for (uint8_t key = 0, kind = 0; in.Take(&key, 1) && in.Take(&kind, 1);) {
        const char* name = kKeys[key % kKeyCount];
        if (kind % 3 == 0) {
            int32_t v = 0;
            if (!in.Take(&v, 4)) break;
            store.SetInt(name, v);
        } else if (kind % 3 == 1) {
            float v = 0;
            if (!in.Take(&v, 4)) break;
            store.SetFloat(name, v);
        } else {
            uint8_t length = 0;
            if (!in.Take(&length, 1)) break;
            std::string text(length, '\0');
            if (!in.Take(text.data(), length)) break;
            store.SetString(name, text);
        }
    }

    // Read everything back the way the game does (summed as unsigned so nothing is optimised
    // away; the values themselves may be anything).
    volatile uint64_t sink = 0;
    for (int64_t v :
         {Storage::CurrencyMain(), Storage::CurrencySecond(), static_cast<int64_t>(Storage::Keys()),
          static_cast<int64_t>(Storage::EnemyDragonLevel()),
          static_cast<int64_t>(Storage::OfflineEarnings().Get()),
          static_cast<int64_t>(Storage::LevelTotal().Get()),
          static_cast<int64_t>(Storage::LevelAttempts().Get()),
          static_cast<int64_t>(Storage::InterstitialAdFrequency().Get())})
        sink = sink + static_cast<uint64_t>(v);
    volatile float floats =
        Storage::PlayerEggLevel() + Storage::EnemyDragonMaxHP() + Storage::EnemyDragonCurrentHP();
    volatile bool bools = Storage::SpawnNewDragon() && Storage::FirstAppOpen().Get() &&
                          Storage::SoundEnabled().Get() && Storage::VibrationEnabled().Get() &&
                          Storage::AutoEquipSkins().Get();
    (void)sink;
    (void)floats;
    (void)bools;
    (void)Storage::PreviousExtraGemsUsedTime().Get().ToString();
    (void)Storage::PreviousOfflineEarningsTime().Get().ToString();
    Skin& skins = Storage::SkinHelmet();
    (void)skins.Selected();
    (void)skins.Unlocked.Get(3);
    (void)skins.GetRandomSkinToUnlock();

    Corvex::PersistenceStorage::SavedTimerProperty timer("fuzz_timer");
    (void)timer.IsEnabled();
    (void)timer.GetFinishTime();
    timer.RecalculateVisualTimer();
    timer.Update();

    // The date codes themselves: the first eight bytes as a code.
    if (size >= 8) {
        int64_t code = 0;
        std::memcpy(&code, data, 8);
        std::string error;
        if (auto date = Corvex::PersistenceStorage::DecodeDateCode(code, error))
            (void)Corvex::PersistenceStorage::EncodeDateCode(*date, error);
    }
    return 0;
}
