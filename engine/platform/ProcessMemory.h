#pragma once

#include <cstdint>

namespace ec {

// Resident memory of this process in bytes, as the system reports it; 0 where it cannot tell
// (the browser build). For soak runs and reports, not for decisions the game makes.
int64_t ResidentBytes();

}  // namespace ec
