/*
 * Turns click events into the button's actions; `interactable` is checked only on the event path,
 * so calling Click directly runs them even when it is false.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(Button, "Button") {
    type.Field("interactable", &Button::interactable);
    type.Field("onClick", &Button::onClickCalls);
}

void Button::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    if (kind == PointerEventKind::Click && interactable) Click(&data);
}

void Button::Click(PointerEventData* data) {
    for (size_t i = 0; i < onClickCalls.size(); ++i) onClickCalls[i].Invoke(data);
    onClick.Raise();
}

}  // namespace ec
