#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiAction.h"

namespace ec {

enum class EventTriggerType : uint8_t {
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag
};

// One entry of an event trigger: an event kind and what runs for it, the calls bound in content
// first, then the handlers added by code.
struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    std::vector<UiCall> calls;
    Event<PointerEventData&> callback;
};

// Runs lists of actions for pointer events on its object. It always takes downs, ups and clicks
// (so it catches presses even with no entry for them), and drags only when it has an entry for
// them, so a trigger inside a scroll view does not stop the view from being dragged.
//
// The handlers are virtual: a derived trigger can filter an event and then call the base
// handler to run its entries.
class EventTrigger : public Component, public PointerHandler {
public:
    std::vector<EventTriggerEntry> triggers;

    // The first entry of that kind, added when there is none.
    EventTriggerEntry& GetEntry(EventTriggerType type);
    Event<PointerEventData&>::Id AddListener(EventTriggerType type,
                                             std::function<void(PointerEventData&)> fn);

    virtual void OnPointerDown(PointerEventData& data) {
        Execute(EventTriggerType::PointerDown, data);
    }
    virtual void OnPointerUp(PointerEventData& data) { Execute(EventTriggerType::PointerUp, data); }
    virtual void OnPointerClick(PointerEventData& data) {
        Execute(EventTriggerType::PointerClick, data);
    }
    virtual void OnBeginDrag(PointerEventData& data) { Execute(EventTriggerType::BeginDrag, data); }
    virtual void OnDrag(PointerEventData& data) { Execute(EventTriggerType::Drag, data); }
    virtual void OnEndDrag(PointerEventData& data) { Execute(EventTriggerType::EndDrag, data); }

    bool HandlesPointer(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

protected:
    // Runs every entry of that kind.
    void Execute(EventTriggerType type, PointerEventData& data);
};

}  // namespace ec
