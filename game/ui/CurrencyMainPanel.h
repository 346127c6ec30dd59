#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The main-currency counter: shows the saved balance, refreshed on every change.
class CurrencyMainPanel final : public ec::Component {
public:
    ec::Ref<ec::Text> text;

    void Awake() override;
    void OnDestroy() override;

private:
    void Refresh();
};
