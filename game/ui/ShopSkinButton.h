#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/persistence/Skin.h"

class ShopDialog;

// One skin's square in a shop page: its icon while the skin is unlocked, a padlock while it is
// locked, a frame round the selected skin and another that the roulette moves from square to
// square. A click on it goes to the shop.
class ShopSkinButton final : public ec::Component {
public:
    ec::Ref<ec::GameObject> iconWrapper;
    ec::Ref<ec::Image> icon;
    ec::Ref<ec::Image> selectedFrame;
    ec::Ref<ec::Image> rollFrame;
    ec::Ref<ec::Image> padlock;
    // The plain click button on the same object; found at creation.
    ec::Ref<ec::Button> button;

    // Set by its page.
    int32_t ButtonSkinIndex = 0;
    Skin* skin = nullptr;
    // The shop it sits in; found at creation.
    ec::Ref<ShopDialog> shopDialog;

    void Awake() override;
    void OnDestroy() override;

    void OnButtonClick();
    // Shows the skin's state: selected or not, locked or not.
    void Refresh();
    void SetSelected(bool selected);
    void SetLocked(bool locked);
    void SetRollFrame(bool shown);
    bool IsUnlocked() const;
    void OnForceDisableByGroup() { SetSelected(false); }
};
