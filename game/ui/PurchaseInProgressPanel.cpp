/*
 * Switches the cover on or off and makes it the last sibling either way.
 */
#include "game/ui/PurchaseInProgressPanel.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(PurchaseInProgressPanel, "PurchaseInProgressPanel") {}

void PurchaseInProgressPanel::ToggleActive(bool toggle) {
    gameObject().SetActive(toggle);
    transform().SetAsLastSibling();
}
