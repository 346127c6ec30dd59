#pragma once

#include "engine/core/Component.h"

// A cover shown over a screen while a purchase is being settled, drawn above its siblings.
class PurchaseInProgressPanel final : public ec::Component {
public:
    void Show() { ToggleActive(true); }
    void Hide() { ToggleActive(false); }
    void ToggleActive(bool toggle);
};
