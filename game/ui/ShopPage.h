#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/persistence/Skin.h"
#include "game/ui/ShopSkinButton.h"

// One page of the shop: a grid of skin squares, its name, and the price of a roll over its
// locked skins. Its buttons stand for consecutive skin indices from StartIndex on.
class ShopPage final : public ec::Component {
public:
    SkinType skinType = SkinType::PLAYER_HELMET;
    ec::Ref<ec::Transform> buttonsParent;
    std::string PageName;
    int32_t Cost = 0;
    int32_t StartIndex = 0;
    int32_t EndIndex = 0;  // for the page's author: the last index it holds

    // Filled by Initialize.
    std::vector<ec::Ref<ShopSkinButton>> buttons;
    Skin* skin = nullptr;
    // Skin indices of its buttons that the constants have no icon for (those show none).
    std::vector<int32_t> missingIcons;

    // Finds the skin and the buttons under buttonsParent (in child order), numbers them from
    // StartIndex and gives each its icon.
    void Initialize();
    bool HasLockedSkin() const;
};
