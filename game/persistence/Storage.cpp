/*
 * Keeps the game's saved values behind static accessors, with one lazily built set of property
 * objects as the only state held here. Each accessor goes through M(), and since properties cache
 * nothing, a getter asks the key-value store again on every call. The setters for the two
 * currencies, the keys and the egg level write first and raise their event second, so a listener
 * that reads the value back gets the new one. Settings, timestamps and level counters are handed
 * out as property references, and writes through those bypass the events here.
 */
#include "game/persistence/Storage.h"

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/core/Const.h"
#include "game/core/GameEvent.h"

using namespace Corvex::PersistenceStorage;

namespace {

// Every saved member, in the order it is created.
struct Members {
    // The first argument is the key in the store and the second the default. Changing a key cuts
    // existing saves off from their value, so keys stay put even where they differ from the
    // member's name, as with "gems" below.
    BoolProperty FirstAppOpen{"first_app_open", true};
    BoolProperty SoundEnabled{"sound_enabled", true};
    BoolProperty VibrationEnabled{"vibration_enabled", true};
    DynamicBoolProperty<AspectRatio> TestDynamicProperty{"test_dynamic_property", true};
    IntProperty InterstitialAdFrequency{"InterstitialAdFrequency", 3};
    DateTimeProperty PreviousExtraGemsUsedTime{"PreviousExtraGemsUsedTime", DateTime{}};
    LongProperty CurrencyMain{"currency_main", 0};
    LongProperty CurrencySecond{"gems", 0};
    IntProperty Keys{"keys", 0};
    FloatProperty PlayerEggLevel{"player_egg_level", 0.f};
    IntProperty EnemyDragonLevel{"enemy_dragon_level", 0};
    FloatProperty EnemyDragonMaxHP{"enemy_dragon_max_hp", 0.f};
    FloatProperty EnemyDragonCurrentHP{"enemy_dragon_current_hp", 0.f};
    BoolProperty SpawnNewDragon{"spawn_new_dragon", true};
    IntProperty OfflineEarnings{"OfflineEarnings", 0};
    DateTimeProperty PreviousOfflineEarningsTime{"PreviousOfflineEarnings", DateTime{}};
    IntProperty LevelTotal{"level_total", 0};
    IntProperty LevelAttempts{"level_attempts", 0};
    BoolProperty AutoEquipSkins{"AutoEquipCachedValue", true};
    Skin SkinHelmet{SkinType::PLAYER_HELMET};
    // Points into this same object, so it must be declared after SkinHelmet, and a Members object
    // must never be relocated.
    std::vector<Skin*> AllSkins{&SkinHelmet};
};

// A function-local static is built on the first call, once even if threads race, so code running
// during static initialisation in another source file can already use Storage.
Members& M() {
    static Members members;
    return members;
}

}  // namespace

BoolProperty& Storage::FirstAppOpen() {
    return M().FirstAppOpen;
}
BoolProperty& Storage::SoundEnabled() {
    return M().SoundEnabled;
}
BoolProperty& Storage::VibrationEnabled() {
    return M().VibrationEnabled;
}
DynamicBoolProperty<AspectRatio>& Storage::TestDynamicProperty() {
    return M().TestDynamicProperty;
}
IntProperty& Storage::InterstitialAdFrequency() {
    return M().InterstitialAdFrequency;
}
DateTimeProperty& Storage::PreviousExtraGemsUsedTime() {
    return M().PreviousExtraGemsUsedTime;
}

int64_t Storage::CurrencyMain() {
    return M().CurrencyMain.Get();
}
void Storage::SetCurrencyMain(int64_t value) {
    // Traced before the write, so a run killed at any moment leaves a trace that names both the
    // balance on disk and, at most, the one write still in flight.
    if (ec::Trace::IsOpen())
        ec::Trace::Record("store", {{"key", "currency_main"}, {"value", value}});
    M().CurrencyMain.Set(value);
    RaiseGameEvent(OnCurrencyMainChanged, "OnCurrencyMainChanged");
}

// Goes through the setter, so the trace and the event happen here too. Only the ends of the range
// are held, not zero: a balance of 30 plus -50 passes on -20.
void Storage::AddCurrencyMain(int64_t amount) {
    SetCurrencyMain(SaturatingAdd(CurrencyMain(), amount));
}

int64_t Storage::CurrencySecond() {
    return M().CurrencySecond.Get();
}
void Storage::SetCurrencySecond(int64_t value) {
    M().CurrencySecond.Set(value);
    RaiseGameEvent(OnGemsChanged, "OnGemsChanged");
}

int32_t Storage::Keys() {
    return M().Keys.Get();
}
// Raises the event named after the second currency, while SetCurrencySecond raises OnGemsChanged;
// a listener for keys must subscribe to this one.
void Storage::SetKeys(int32_t value) {
    M().Keys.Set(value);
    RaiseGameEvent(OnCurrencySecondChanged, "OnCurrencySecondChanged");
}

float Storage::PlayerEggLevel() {
    return M().PlayerEggLevel.Get();
}
void Storage::SetPlayerEggLevel(float value) {
    M().PlayerEggLevel.Set(value);
    RaiseGameEvent(OnPlayerEggLevelChanged, "OnPlayerEggLevelChanged");
}

int32_t Storage::EnemyDragonLevel() {
    return M().EnemyDragonLevel.Get();
}
// Raises nothing, like the other dragon setters below, so a display of these values has to be
// refreshed by whoever changes them.
void Storage::SetEnemyDragonLevel(int32_t value) {
    M().EnemyDragonLevel.Set(value);
}
float Storage::EnemyDragonMaxHP() {
    return M().EnemyDragonMaxHP.Get();
}
void Storage::SetEnemyDragonMaxHP(float value) {
    M().EnemyDragonMaxHP.Set(value);
}
float Storage::EnemyDragonCurrentHP() {
    return M().EnemyDragonCurrentHP.Get();
}
void Storage::SetEnemyDragonCurrentHP(float value) {
    M().EnemyDragonCurrentHP.Set(value);
}
bool Storage::SpawnNewDragon() {
    return M().SpawnNewDragon.Get();
}
void Storage::SetSpawnNewDragon(bool value) {
    M().SpawnNewDragon.Set(value);
}

IntProperty& Storage::OfflineEarnings() {
    return M().OfflineEarnings;
}
DateTimeProperty& Storage::PreviousOfflineEarningsTime() {
    return M().PreviousOfflineEarningsTime;
}
IntProperty& Storage::LevelTotal() {
    return M().LevelTotal;
}
IntProperty& Storage::LevelAttempts() {
    return M().LevelAttempts;
}
BoolProperty& Storage::AutoEquipSkins() {
    return M().AutoEquipSkins;
}

Skin& Storage::SkinHelmet() {
    return M().SkinHelmet;
}
const std::vector<Skin*>& Storage::AllSkins() {
    return M().AllSkins;
}
// The argument is ignored, so a second SkinType would need a real lookup both here and in
// FindSkinSpritesByType.
Skin& Storage::FindSkinByType(SkinType) {
    return M().SkinHelmet;
}

const std::vector<ec::Sprite*>& Storage::FindSkinSpritesByType(SkinType) {
    return Corvex::Constants::Const::Sprites().skinsHelmet;
}

// Draws in two stages: one candidate per collection that still has a locked skin, then one of
// those candidates. Collections therefore weigh the same however many skins they have left.
// Nothing is unlocked here.
std::optional<Skin::SkinResult> Storage::GetRandomSkinToUnlock() {
    std::vector<Skin::SkinResult> results;
    for (Skin* skin : AllSkins())
        if (auto r = skin->GetRandomSkinToUnlock()) results.push_back(*r);
    // Must come before the draw, which would otherwise index an empty vector.
    if (results.empty()) return std::nullopt;
    return results[static_cast<size_t>(ec::Random::Range(0, static_cast<int32_t>(results.size())))];
}
