/*
 * Keeps exactly one of two wrapper objects active and writes the caption to the labels of both
 * looks, so the hidden look is already right when it is switched in. Unset references are skipped.
 */
#include "game/ui/ColorButton.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(ColorButton, "ColorButton") {
    type.Field("wrapperActive", &ColorButton::wrapperActive);
    type.Field("wrapperInactive", &ColorButton::wrapperInactive);
    type.Field("texts", &ColorButton::texts);
}

void ColorButton::ToggleActive(bool active) {
    if (ec::GameObject* on = wrapperActive.get()) on->SetActive(active);
    if (ec::GameObject* off = wrapperInactive.get()) off->SetActive(!active);
}

void ColorButton::SetText(const std::string& text) {
    for (auto& label : texts)
        if (ec::Text* t = label.get()) t->SetText(text);
}
