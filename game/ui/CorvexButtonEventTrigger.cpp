/*
 * Filters presses and releases before the base trigger sees them. It shares ClickCancelled with
 * CorvexButton: an accepted press clears it here, the button sets it when a drag leaves the box,
 * and the release is dropped while it is set.
 */
#include "game/ui/CorvexButtonEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"
#include "game/runner/Controls.h"
#include "game/ui/CorvexButton.h"

EC_COMPONENT(CorvexButtonEventTrigger, "CorvexButtonEventTrigger") {
    type.Inherits<ec::EventTrigger>();
}

namespace {

bool InputLocked() {
    const Controls* controls = Controls::Instance();
    return controls && controls->InputLocked;
}

}  // namespace

void CorvexButtonEventTrigger::Awake() {
    button = gameObject().GetComponent<CorvexButton>();
}

void CorvexButtonEventTrigger::OnPointerDown(ec::PointerEventData& data) {
    if (InputLocked()) return;
    // Cleared before the base call, so listeners of the press already see a fresh state. A press
    // refused by the input lock leaves the flag as it was.
    ClickCancelled = false;
    EventTrigger::OnPointerDown(data);
}

void CorvexButtonEventTrigger::OnPointerUp(ec::PointerEventData& data) {
    const CorvexButton* b = button.get();
    if (InputLocked() || !b || !b->IsTouchInBounds() || ClickCancelled || !b->ButtonEnabled) return;
    EventTrigger::OnPointerUp(data);
}
