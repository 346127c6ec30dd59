#pragma once

#include "engine/core/Event.h"

// Raises a parameterless game event if anyone listens. Whether raised or not, the run trace gets
// {"kind": "event", "name": NAME, "subscribers": N} at this point, so a tester can follow the whole
// order of a run even through events nobody listens to yet.
void RaiseGameEvent(ec::Event<>& event, const char* name);
