/*
 * Shows the player's place in a block of levels, one entry per level. Awake collects the child
 * entries and subscribes to the level load; each load reads the stored level total and lays out
 * all entries again from it. Nothing is carried over between refreshes, so the total alone decides
 * the result. The order of the entries matters, since an entry's index gives its level, its tint
 * and its boss mark.
 */
#include "game/ui/ProgressionPanel.h"

#include <string>

#include "engine/reflect/Codec.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(ProgressionPanelEntry, "ProgressionPanelEntry") {
    type.Field("square", &ProgressionPanelEntry::square);
    type.Field("skull", &ProgressionPanelEntry::skull);
    type.Field("key", &ProgressionPanelEntry::key);
    type.Field("levelText", &ProgressionPanelEntry::levelText);
    type.Field("Level", &ProgressionPanelEntry::Level);
}

EC_COMPONENT(ProgressionPanel, "ProgressionPanel") {}

void ProgressionPanelEntry::SetState(ProgressionPanelEntryState state) {
    ec::Image* image = square.get();
    // Only the tint needs the square; Refresh still sets the marks and the number of an entry
    // without one.
    if (!image) return;
    const auto& colors = Corvex::Constants::Const::Colors();
    switch (state) {
        case ProgressionPanelEntryState::ACTIVE:
            image->SetColor(colors.progressionPanelActive);
            break;
        case ProgressionPanelEntryState::INACTIVE:
            image->SetColor(colors.progressionPanelInactive);
            break;
        case ProgressionPanelEntryState::CURRENT:
            image->SetColor(colors.progressionPanelCurrent);
            break;
    }
}

void ProgressionPanel::Awake() {
    entries.clear();
    for (ProgressionPanelEntry* e : GetComponentsInChildren<ProgressionPanelEntry>(true))
        entries.emplace_back(e);
    GMgr::OnLevelLoaded.Add(this, &ProgressionPanel::OnLevelLoaded);
}

// A panel that is gone must not be called by the next level load.
void ProgressionPanel::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &ProgressionPanel::OnLevelLoaded);
}

void ProgressionPanel::OnLevelLoaded() {
    Refresh(Storage::LevelTotal().Get());
}

void ProgressionPanel::Refresh(int32_t levelTotal) {
    const int32_t n = static_cast<int32_t>(entries.size());
    // An empty strip would divide by zero below.
    if (n == 0) return;
    // With 5 entries and a total of 7, current is 2 and blockStart is 5: the entries stand for
    // levels 5 to 9, shown as 6 to 10, and the third is the current one.
    const int32_t current = levelTotal % n;
    const int32_t blockStart = n * (levelTotal / n);
    for (int32_t i = 0; i < n; ++i) {
        ProgressionPanelEntry* entry = entries[static_cast<size_t>(i)].get();
        if (!entry) continue;
        entry->Level = blockStart + i;
        entry->SetState(i == current  ? ProgressionPanelEntryState::CURRENT
                        : i > current ? ProgressionPanelEntryState::INACTIVE
                                      : ProgressionPanelEntryState::ACTIVE);
        // Tested on the position in the strip, not on the level, so a strip with fewer than five
        // entries shows no skull.
        const bool boss = i == kBossEntry;
        // Goes by the 1-based number the player sees. The exception for the very first level takes
        // effect only if the frequency is 1.
        const bool keyReward = (entry->Level + 1) % Storage::KEYS_LEVEL_FREQUENCY == 0 &&
                               !(levelTotal == 0 && entry->Level == 0);
        if (ec::GameObject* g = entry->skull.get()) g->SetActive(boss);
        if (ec::GameObject* g = entry->key.get()) g->SetActive(keyReward);
        if (ec::Text* t = entry->levelText.get()) {
            t->SetText(std::to_string(entry->Level + 1));
            // The number gives way to either mark. An entry that is both boss and key reward shows
            // both.
            t->gameObject().SetActive(!boss && !keyReward);
        }
    }
}
