#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "game/persistence/Skin.h"

// Shows one skin's model out of a set: each child object is one skin, child i for skin index i.
// It follows the collection's selection, so the runner and the shop preview switch helmets the
// moment a skin is selected.
class SkinPreview_ActiveInactive final : public ec::Component {
public:
    SkinType skinType = SkinType::PLAYER_HELMET;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the selected skin of the collection.
    void RefreshSkin();
    // Activates child `index` and deactivates every other child (no child is shown for an index
    // outside the children).
    void Select(int32_t index);
    // Shows a skin without touching the selection.
    void ForceDisplaySkin(int32_t index) { Select(index); }

    Skin* skin() const { return skin_; }

private:
    Skin* skin_ = nullptr;
};
