/*
 * Shows one skin's state and passes clicks to the shop it sits in. The square keeps no state of
 * its own: the page supplies skin and index, and Refresh reads the collection again.
 */
#include "game/ui/ShopSkinButton.h"

#include "engine/reflect/Codec.h"
#include "game/ui/ShopDialog.h"

EC_COMPONENT(ShopSkinButton, "ShopSkinButton") {
    type.Field("iconWrapper", &ShopSkinButton::iconWrapper);
    type.Field("icon", &ShopSkinButton::icon);
    type.Field("selectedFrame", &ShopSkinButton::selectedFrame);
    type.Field("rollFrame", &ShopSkinButton::rollFrame);
    type.Field("padlock", &ShopSkinButton::padlock);
}

namespace {

// Parts may be plain objects or components; a component is shown by switching its whole object. An
// empty reference is skipped.
template <class T>
void Show(ec::Ref<T>& part, bool on) {
    if (T* p = part.get()) {
        if constexpr (std::is_same_v<T, ec::GameObject>)
            p->SetActive(on);
        else
            p->gameObject().SetActive(on);
    }
}

}  // namespace

// Needs the square to be under the dialog already, as the shop is looked up among its parents.
void ShopSkinButton::Awake() {
    shopDialog = GetComponentInParent<ShopDialog>();
    button = GetComponent<ec::Button>();
    if (ec::Button* b = button.get()) {
        b->onClick.Add(this, &ShopSkinButton::OnButtonClick);
        b->interactable = true;
    }
}

void ShopSkinButton::OnDestroy() {
    if (ec::Button* b = button.get()) b->onClick.Remove(this, &ShopSkinButton::OnButtonClick);
}

void ShopSkinButton::OnButtonClick() {
    if (ShopDialog* shop = shopDialog.get()) shop->OnSkinButtonClicked(*this);
}

void ShopSkinButton::Refresh() {
    if (!skin) return;
    SetSelected(skin->Selected() == ButtonSkinIndex);
    SetLocked(!skin->Unlocked.Get(ButtonSkinIndex));
}

void ShopSkinButton::SetSelected(bool selected) {
    Show(selectedFrame, selected);
}

void ShopSkinButton::SetLocked(bool locked) {
    Show(padlock, locked);
    // Padlock and icon always swap together, so a locked skin does not reveal its picture.
    Show(iconWrapper, !locked);
}

void ShopSkinButton::SetRollFrame(bool shown) {
    Show(rollFrame, shown);
}

// False without a skin, so a square not yet set up counts as locked.
bool ShopSkinButton::IsUnlocked() const {
    return skin && skin->Unlocked.Get(ButtonSkinIndex);
}
