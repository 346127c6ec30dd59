/*
 * Saves the selected skin and draws a random locked one. A draw only reports its choice: Unlocked
 * stays as it was, so the same skin can be drawn again until it is marked unlocked.
 */
#include "game/persistence/Skin.h"

#include "engine/core/Random.h"

using Corvex::PersistenceStorage::KeyText;

Skin::Skin(SkinType type)
    : Unlocked("skin_unlocked_" + KeyText(type), false),
      type_(type),
      selected_("skin_selected_" + KeyText(type), 0) {}

void Skin::SetSelected(int32_t index) {
    selected_.Set(index);
    if (OnSelectedSkinChanged.HasSubscribers()) OnSelectedSkinChanged.Raise();
}

std::optional<Skin::SkinResult> Skin::GetRandomSkinToUnlock() {
    std::vector<int32_t> locked;
    for (int32_t i = 0; i < SKIN_COUNT; ++i)
        if (!Unlocked.Get(i)) locked.push_back(i);
    if (locked.empty()) return std::nullopt;
    return RollSkin(locked);
}

Skin::SkinResult Skin::RollSkin(const std::vector<int32_t>& ids) {
    // `ids` must not be empty; GetRandomSkinToUnlock returns before this call when nothing is
    // locked.
    const int32_t pick = ec::Random::Range(0, static_cast<int32_t>(ids.size()));
    return SkinResult{ids[static_cast<size_t>(pick)], this};
}
