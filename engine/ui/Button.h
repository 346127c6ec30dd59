#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiAction.h"

namespace ec {

// A plain click button: a press and a release over it run its click actions (content calls
// first, then code handlers), unless it is not interactable.
class Button final : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<UiCall> onClickCalls;
    Event<> onClick;

    bool HandlesPointer(PointerEventKind kind) const override {
        return kind == PointerEventKind::Click;
    }
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
    // Runs the click actions as if clicked.
    void Click(PointerEventData* data = nullptr);
};

}  // namespace ec
