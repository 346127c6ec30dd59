/*
 * Binds a page's squares to a run of skin indices in one Skin collection and answers whether any
 * of them is still locked. Initialize has to run first, because it sets the skin that the squares
 * read their state from.
 */
#include "game/ui/ShopPage.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(ShopPage, "ShopPage") {
    type.Field("skinType", &ShopPage::skinType);
    type.Field("buttonsParent", &ShopPage::buttonsParent);
    type.Field("PageName", &ShopPage::PageName);
    type.Field("Cost", &ShopPage::Cost);
    type.Field("StartIndex", &ShopPage::StartIndex);
    type.Field("EndIndex", &ShopPage::EndIndex);
}

void ShopPage::Initialize() {
    skin = &Storage::FindSkinByType(skinType);
    // Cleared so that a second call rebuilds both lists instead of appending to them.
    buttons.clear();
    missingIcons.clear();
    if (ec::Transform* parent = buttonsParent.get())
        for (ShopSkinButton* b : parent->gameObject().GetComponentsInChildren<ShopSkinButton>(true))
            buttons.emplace_back(b);
    const std::vector<ec::Sprite*>& icons = Storage::FindSkinSpritesByType(skinType);
    for (size_t k = 0; k < buttons.size(); ++k) {
        ShopSkinButton* b = buttons[k].get();
        // Child order decides the index: with StartIndex 9, the third square stands for skin 11.
        // EndIndex plays no part; the number of squares sets the range.
        const int32_t index = StartIndex + static_cast<int32_t>(k);
        b->ButtonSkinIndex = index;
        b->skin = skin;
        ec::Image* icon = b->icon.get();
        // A square without an icon image is still numbered, but is not reported as missing one.
        if (!icon) continue;
        ec::Sprite* sprite = index >= 0 && static_cast<size_t>(index) < icons.size()
                                 ? icons[static_cast<size_t>(index)]
                                 : nullptr;
        if (!sprite) missingIcons.push_back(index);
        icon->sprite = sprite;
        icon->gameObject().SetActive(sprite != nullptr);  // no sprite: no white square either
    }
}

bool ShopPage::HasLockedSkin() const {
    for (const auto& b : buttons)
        if (const ShopSkinButton* button = b.get(); button && !button->IsUnlocked()) return true;
    return false;
}
