/*
 * Drives the game's saved values through Storage's static members and checks the result both by
 * reading Storage back and by looking into the fixture's store. Reads come back with defaults on
 * an empty save, writes land under fixed keys, and the typed setters also raise static change
 * events. Handlers on those events capture locals of the test by reference, so each test that adds
 * one removes it before it ends; otherwise a later write would call into a dead stack frame.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PersistenceFixtures.h"
#include "engine/core/Random.h"
#include "game/persistence/Storage.h"

using persisttest::FreshSave;

namespace {

using StorageOnAFreshSave = FreshSave;

TEST_F(StorageOnAFreshSave, ReadsTheDefaultsAndWritesNothing) {
    EXPECT_EQ(Storage::CurrencyMain(), 0);
    EXPECT_EQ(Storage::Keys(), 0);
    EXPECT_EQ(Storage::PlayerEggLevel(), 0.f);
    EXPECT_EQ(Storage::LevelTotal().Value(), 0);
    EXPECT_EQ(Storage::OfflineEarnings().Value(), 0);
    EXPECT_TRUE(Storage::SoundEnabled().Value());
    EXPECT_TRUE(Storage::VibrationEnabled().Value());
    EXPECT_TRUE(Storage::FirstAppOpen().Value());
    EXPECT_TRUE(Storage::SpawnNewDragon());
    EXPECT_TRUE(Storage::AutoEquipSkins().Value());
    EXPECT_EQ(Storage::InterstitialAdFrequency().Value(), 3);
    EXPECT_EQ(Storage::PreviousOfflineEarningsTime().Value().ticks, 0);
    EXPECT_EQ(Storage::SkinHelmet().Selected(), 0);
    // The store is still empty after all the reads above, so a getter hands out its default
    // without saving it.
    EXPECT_TRUE(store.Entries().empty());
}

// Every member's key and stored kind: the save format other copies of the game read.
TEST_F(StorageOnAFreshSave, EachMemberWritesItsKeyInItsKind) {
    using K = ec::KeyValueKind;
    // Each write uses a setter once, twenty in all, so each one must leave exactly one entry
    // behind. The flags are written as false, yet still end up as integers.
    Storage::FirstAppOpen().SetValue(false);
    Storage::SoundEnabled().SetValue(false);
    Storage::VibrationEnabled().SetValue(false);
    Storage::InterstitialAdFrequency().SetValue(4);
    // A default time is still written as an entry; it is stored as text, not as a number.
    Storage::PreviousExtraGemsUsedTime().SetValue({});
    Storage::SetCurrencyMain(1);
    Storage::SetCurrencySecond(2);
    Storage::SetKeys(3);
    Storage::SetPlayerEggLevel(0.08f);
    Storage::SetEnemyDragonLevel(5);
    Storage::SetEnemyDragonMaxHP(6.f);
    Storage::SetEnemyDragonCurrentHP(7.f);
    Storage::SetSpawnNewDragon(false);
    Storage::OfflineEarnings().SetValue(8);
    Storage::PreviousOfflineEarningsTime().SetValue({});
    Storage::LevelTotal().SetValue(9);
    Storage::LevelAttempts().SetValue(10);
    Storage::AutoEquipSkins().SetValue(false);
    // The index becomes the end of the key: skin 0 of the helmet is saved as
    // skin_unlocked_PLAYER_HELMET0.
    Storage::SkinHelmet().Unlocked.Set(0, true);
    Storage::SkinHelmet().SetSelected(2);

    // Entries are compared by position, so this list has to stay in the store's order: sorted by
    // key, with capitals before small letters. A new saved value needs its row at the sorted
    // place.
    const std::vector<std::pair<std::string, K>> expected = {
        {"AutoEquipCachedValue", K::Int},
        {"InterstitialAdFrequency", K::Int},
        {"OfflineEarnings", K::Int},
        {"PreviousExtraGemsUsedTime", K::Text},
        {"PreviousOfflineEarnings", K::Text},
        {"currency_main", K::Text},
        {"enemy_dragon_current_hp", K::Float},
        {"enemy_dragon_level", K::Int},
        {"enemy_dragon_max_hp", K::Float},
        {"first_app_open", K::Int},
        {"gems", K::Text},
        {"keys", K::Int},
        {"level_attempts", K::Int},
        {"level_total", K::Int},
        {"player_egg_level", K::Float},
        {"skin_selected_PLAYER_HELMET", K::Int},
        {"skin_unlocked_PLAYER_HELMET0", K::Int},
        {"sound_enabled", K::Int},
        {"spawn_new_dragon", K::Int},
        {"vibration_enabled", K::Int},
    };
    const auto entries = store.Entries();
    // This has to stop the test on a mismatch, because the loop below indexes expected with the
    // size of entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].first);
        EXPECT_EQ(entries[i].kind(), expected[i].second) << entries[i].key;
    }
    // Currency is text, so the number is checked in its written form; the default time comes out
    // as its zero tick count.
    EXPECT_EQ(store.GetString("currency_main"), "1");
    EXPECT_EQ(store.GetString("PreviousOfflineEarnings"), "0");
}

// The handlers read Storage while they run, so the recorded text also proves that the new value is
// stored before the event goes out.
TEST_F(StorageOnAFreshSave, EveryTypedWriteRaisesItsEventEvenWithoutAChange) {
    std::vector<std::string> seen;
    auto main = Storage::OnCurrencyMainChanged.Add(
        [&] { seen.push_back("main=" + std::to_string(Storage::CurrencyMain())); });
    auto gems = Storage::OnGemsChanged.Add([&] { seen.push_back("gems"); });
    // The event names do not line up with the setters: SetKeys raises OnCurrencySecondChanged,
    // while SetCurrencySecond raises OnGemsChanged.
    auto keys = Storage::OnCurrencySecondChanged.Add(
        [&] { seen.push_back("keys=" + std::to_string(Storage::Keys())); });
    auto egg = Storage::OnPlayerEggLevelChanged.Add([&] { seen.push_back("egg"); });

    Storage::SetKeys(0);  // the value it already has
    // Three thousand million does not fit in 32 bits, so this also shows that the amount stays
    // 64-bit through the store and back.
    Storage::SetCurrencyMain(3'000'000'000);
    Storage::SetCurrencySecond(1);
    Storage::SetPlayerEggLevel(0.16f);
    Storage::SetEnemyDragonLevel(1);  // no event of its own
    Storage::LevelTotal().SetValue(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"keys=0", "main=3000000000", "gems", "egg"}));
    EXPECT_EQ(Storage::CurrencyMain(), 3'000'000'000);

    Storage::OnCurrencyMainChanged.Remove(main);
    Storage::OnGemsChanged.Remove(gems);
    Storage::OnCurrencySecondChanged.Remove(keys);
    Storage::OnPlayerEggLevelChanged.Remove(egg);
    // With the handlers gone this write adds nothing, and the count stays at the four events seen
    // before.
    Storage::SetCurrencyMain(1);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(StorageOnAFreshSave, CurrencyAcceptsWhatTheCallersWrite) {
    Storage::SetCurrencyMain(-250);  // callers check affordability; the store checks nothing
    EXPECT_EQ(Storage::CurrencyMain(), -250);
    Storage::SetCurrencyMain(9'000'000'000'000'000'000);
    EXPECT_EQ(Storage::CurrencyMain(), 9'000'000'000'000'000'000);
}

TEST_F(StorageOnAFreshSave, AddingMoneyStopsAtTheTopAndAnnounces) {
    int raised = 0;
    const auto id = Storage::OnCurrencyMainChanged.Add([&] { ++raised; });
    // Only 1,000 below the top, so adding 50,000 would overflow by 49,000; the sum is held at the
    // maximum instead.
    Storage::SetCurrencyMain(std::numeric_limits<int64_t>::max() - 1000);
    Storage::AddCurrencyMain(50'000);
    EXPECT_EQ(Storage::CurrencyMain(), std::numeric_limits<int64_t>::max());
    // The subtraction starts from the held maximum; the 49,000 cut off before is not remembered.
    Storage::AddCurrencyMain(-50'000);
    EXPECT_EQ(Storage::CurrencyMain(), std::numeric_limits<int64_t>::max() - 50'000);
    Storage::OnCurrencyMainChanged.Remove(id);
    // One event for the set and one for each of the two adds, including the one that was cut
    // short.
    EXPECT_EQ(raised, 3);
}

TEST_F(StorageOnAFreshSave, ThereIsOneHelmetCollection) {
    Skin& helmet = Storage::SkinHelmet();
    EXPECT_EQ(&Storage::FindSkinByType(SkinType::PLAYER_HELMET), &helmet);
    // A value outside the named skin types also resolves to the helmet, not to a null or an error.
    EXPECT_EQ(&Storage::FindSkinByType(static_cast<SkinType>(5)), &helmet);
    ASSERT_EQ(Storage::AllSkins().size(), 1u);
    EXPECT_EQ(Storage::AllSkins()[0], &helmet);
    EXPECT_TRUE(Storage::FindSkinSpritesByType(SkinType::PLAYER_HELMET)
                    .empty());  // no constants asset here
    EXPECT_EQ(Storage::KEYS_LEVEL_FREQUENCY, 3);
}

TEST_F(StorageOnAFreshSave, SelectingASkinStoresThenAnnounces) {
    Skin& helmet = Storage::SkinHelmet();
    // Neither the default selection, 0, nor the one set below, 6, equals -1, so a handler that
    // never ran would show.
    int32_t seenSelected = -1;
    auto id = helmet.OnSelectedSkinChanged.Add([&] { seenSelected = helmet.Selected(); });
    helmet.SetSelected(6);
    helmet.OnSelectedSkinChanged.Remove(id);
    EXPECT_EQ(seenSelected, 6);
    EXPECT_EQ(store.GetInt("skin_selected_PLAYER_HELMET", -1), 6);
}

TEST_F(StorageOnAFreshSave, RandomSkinToUnlockIsAlwaysALockedOne) {
    // A fixed seed makes the twenty draws below the same in each run.
    ec::Random::InitState(99);
    Skin& helmet = Storage::SkinHelmet();
    for (int32_t i = 0; i < Skin::SKIN_COUNT; ++i)
        if (i != 11) helmet.Unlocked.Set(i, true);
    // Only skin 11 is locked. Repeating the draw makes a picker that ignored the unlocked flags
    // very likely to return another id.
    for (int n = 0; n < 20; ++n) {
        auto pick = Storage::GetRandomSkinToUnlock();
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->id, 11);
        EXPECT_EQ(pick->skin, &helmet);
    }
    helmet.Unlocked.Set(11, true);
    // With nothing left to unlock the result is empty, both across all skins and for the helmet
    // alone, so callers must test it before use.
    EXPECT_FALSE(Storage::GetRandomSkinToUnlock());
    EXPECT_FALSE(helmet.GetRandomSkinToUnlock());
}

}  // namespace
