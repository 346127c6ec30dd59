#include "game/core/GameEvent.h"

#include "engine/core/Trace.h"

void RaiseGameEvent(ec::Event<>& event, const char* name) {
    if (!event.HasSubscribers()) return;
    ec::Trace::Record("event", {{"name", name}});
    event.Raise();
}
