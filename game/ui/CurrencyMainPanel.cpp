/*
 * Subscribes to the balance-changed event in Awake and fills the label once, so it is right before
 * any change comes. OnDestroy unsubscribes, so the event does not call a destroyed panel.
 */
#include "game/ui/CurrencyMainPanel.h"

#include <string>

#include "engine/reflect/Codec.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(CurrencyMainPanel, "CurrencyMainPanel") { type.Field("text", &CurrencyMainPanel::text); }

void CurrencyMainPanel::Awake() {
    Storage::OnCurrencyMainChanged.Add(this, &CurrencyMainPanel::Refresh);
    Refresh();
}

void CurrencyMainPanel::OnDestroy() { Storage::OnCurrencyMainChanged.Remove(this, &CurrencyMainPanel::Refresh); }

void CurrencyMainPanel::Refresh() {
    if (ec::Text* t = text.get()) t->SetText(std::to_string(Storage::CurrencyMain()));
}
