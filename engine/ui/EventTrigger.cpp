/*
 * Routes each pointer event to a virtual handler, whose base version runs the entries of the
 * matching kind. Several entries may share a kind; they run in list order, and AddListener adds to
 * the first of them.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/reflect/Codec.h"

EC_ENUM(ec::EventTriggerType, {"PointerDown", ec::EventTriggerType::PointerDown},
        {"PointerUp", ec::EventTriggerType::PointerUp},
        {"PointerClick", ec::EventTriggerType::PointerClick},
        {"BeginDrag", ec::EventTriggerType::BeginDrag}, {"Drag", ec::EventTriggerType::Drag},
        {"EndDrag", ec::EventTriggerType::EndDrag});

namespace ec {

// The callback is not registered as a field, since only code fills it.
EC_RECORD(EventTriggerEntry, "EventTriggerEntry") {
    type.Field("eventID", &EventTriggerEntry::eventID);
    type.Field("calls", &EventTriggerEntry::calls);
}

EC_COMPONENT(EventTrigger, "EventTrigger") {
    type.Field("triggers", &EventTrigger::triggers);
}

// The reference points into the vector, so adding another entry can invalidate it; use it at once.
EventTriggerEntry& EventTrigger::GetEntry(EventTriggerType type) {
    for (auto& e : triggers)
        if (e.eventID == type) return e;
    triggers.emplace_back();
    triggers.back().eventID = type;
    return triggers.back();
}

Event<PointerEventData&>::Id EventTrigger::AddListener(EventTriggerType type,
                                                       std::function<void(PointerEventData&)> fn) {
    return GetEntry(type).callback.Add(std::move(fn));
}

bool EventTrigger::HandlesPointer(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::Down:
        case PointerEventKind::Up:
        case PointerEventKind::Click:
            return true;
        default:
            break;
    }
    // One entry of any drag kind claims all three, because the event system looks for a drag
    // handler once, at the press, by asking about BeginDrag. A trigger with only a Drag entry
    // would otherwise never be found.
    for (auto& e : triggers)
        if (e.eventID == EventTriggerType::BeginDrag || e.eventID == EventTriggerType::Drag ||
            e.eventID == EventTriggerType::EndDrag)
            return true;
    return false;
}

void EventTrigger::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    switch (kind) {
        case PointerEventKind::Down:
            OnPointerDown(data);
            break;
        case PointerEventKind::Up:
            OnPointerUp(data);
            break;
        case PointerEventKind::Click:
            OnPointerClick(data);
            break;
        case PointerEventKind::BeginDrag:
            OnBeginDrag(data);
            break;
        case PointerEventKind::Drag:
            OnDrag(data);
            break;
        case PointerEventKind::EndDrag:
            OnEndDrag(data);
            break;
    }
}

void EventTrigger::Execute(EventTriggerType type, PointerEventData& data) {
    // By index: a handler may add entries (which moves the list).
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        for (size_t k = 0; k < triggers[i].calls.size(); ++k) triggers[i].calls[k].Invoke(&data);
        // The index is checked again because the calls just run may have changed the list.
        if (i < triggers.size()) triggers[i].callback.Raise(data);
    }
}

}  // namespace ec
