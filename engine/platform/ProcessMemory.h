#pragma once

#include <cstdint>

namespace ec {

// Resident memory of this process in bytes, as the system reports it; 0 where it cannot tell
// (the browser build). For soak runs and reports, not for decisions the game makes.
int64_t ResidentBytes();

// Hands memory the allocator holds free back to the system. After work on another thread (the
// content loader) its allocator arena keeps what that work freed, resident for the rest of the
// run, unless it is handed back. Does nothing where the allocator cannot.
void ReleaseFreeMemory();

}  // namespace ec
