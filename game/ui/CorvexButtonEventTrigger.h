#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/EventTrigger.h"

class CorvexButton;

// The event trigger of a CorvexButton: presses get through only while input is not locked, and
// releases only when they are valid clicks (inside the press's hit box, not cancelled by a drag
// out, input not locked, the button enabled). Other event kinds pass unchanged.
class CorvexButtonEventTrigger final : public ec::EventTrigger {
public:
    ec::Ref<CorvexButton> button;
    bool ClickCancelled = false;

    void Awake() override;
    void OnPointerDown(ec::PointerEventData& data) override;
    void OnPointerUp(ec::PointerEventData& data) override;
};
