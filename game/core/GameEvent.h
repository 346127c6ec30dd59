#pragma once

#include "engine/core/Event.h"

// Raises a parameterless game event if anyone listens, and notes it in the run trace as
// {"kind": "event", "name": NAME}. An event without subscribers is neither raised nor traced.
void RaiseGameEvent(ec::Event<>& event, const char* name);
