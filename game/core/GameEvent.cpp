#include "game/core/GameEvent.h"

#include "engine/core/Trace.h"

void RaiseGameEvent(ec::Event<>& event, const char* name) {
    const size_t subscribers = event.SubscriberCount();
    // The record is only built when someone reads the trace.
    if (ec::Trace::IsOpen())
        ec::Trace::Record("event", {{"name", name}, {"subscribers", subscribers}});
    if (subscribers > 0) event.Raise();
}
