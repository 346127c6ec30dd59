#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "game/persistence/BoolProperty.h"
#include "game/persistence/DateTimeProperty.h"
#include "game/persistence/DynamicBoolProperty.h"
#include "game/persistence/FloatProperty.h"
#include "game/persistence/IntProperty.h"
#include "game/persistence/LongProperty.h"
#include "game/persistence/Skin.h"
#include "game/services/AspectRatio.h"

namespace ec {
class Sprite;
}

// The game's saved state, all static. Every member is created (in the order below) the first
// time any of them is used; creating them writes nothing. Four values are read and written through
// typed accessors that raise a change event after every write, even one that changes nothing;
// the rest are used as property objects and raise nothing.
class Storage {
public:
    Storage() = delete;

    static Corvex::PersistenceStorage::BoolProperty& FirstAppOpen();
    static Corvex::PersistenceStorage::BoolProperty& SoundEnabled();
    static Corvex::PersistenceStorage::BoolProperty& VibrationEnabled();
    static Corvex::PersistenceStorage::DynamicBoolProperty<AspectRatio>& TestDynamicProperty();
    static Corvex::PersistenceStorage::IntProperty& InterstitialAdFrequency();
    static Corvex::PersistenceStorage::DateTimeProperty& PreviousExtraGemsUsedTime();

    static int64_t CurrencyMain();
    static void SetCurrencyMain(int64_t value);  // raises OnCurrencyMainChanged
    // Adds to the currency, held at the ends of the 64-bit range; raises OnCurrencyMainChanged.
    static void AddCurrencyMain(int64_t amount);
    static int64_t CurrencySecond();
    static void SetCurrencySecond(int64_t value);  // raises OnGemsChanged
    static int32_t Keys();
    static void SetKeys(int32_t value);  // raises OnCurrencySecondChanged (the key panel listens)
    static float PlayerEggLevel();
    static void SetPlayerEggLevel(float value);  // raises OnPlayerEggLevelChanged
    static int32_t EnemyDragonLevel();
    static void SetEnemyDragonLevel(int32_t value);
    static float EnemyDragonMaxHP();
    static void SetEnemyDragonMaxHP(float value);
    static float EnemyDragonCurrentHP();
    static void SetEnemyDragonCurrentHP(float value);
    static bool SpawnNewDragon();
    static void SetSpawnNewDragon(bool value);

    static Corvex::PersistenceStorage::IntProperty& OfflineEarnings();
    static Corvex::PersistenceStorage::DateTimeProperty& PreviousOfflineEarningsTime();
    static Corvex::PersistenceStorage::IntProperty& LevelTotal();
    static Corvex::PersistenceStorage::IntProperty& LevelAttempts();
    static Corvex::PersistenceStorage::BoolProperty& AutoEquipSkins();

    // The level progression strip shows a key on every level whose number is a multiple of it.
    static constexpr int32_t KEYS_LEVEL_FREQUENCY = 3;

    static Skin& SkinHelmet();
    static const std::vector<Skin*>& AllSkins();
    // There is one skin collection: these return the helmets whatever the type.
    static Skin& FindSkinByType(SkinType type);
    static const std::vector<ec::Sprite*>& FindSkinSpritesByType(SkinType type);
    // A locked skin drawn uniformly from the draws of every collection; none when all are unlocked.
    static std::optional<Skin::SkinResult> GetRandomSkinToUnlock();

    static inline ec::Event<> OnCurrencyMainChanged;
    static inline ec::Event<> OnGemsChanged;
    static inline ec::Event<> OnCurrencySecondChanged;
    static inline ec::Event<> OnPlayerEggLevelChanged;
};
