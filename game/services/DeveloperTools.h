#pragma once

// Developer mode of this launch. Decided once in the first scene; read by the pools' logging,
// the start-up scripts and the developer panel.
class DeveloperTools {
public:
    static inline bool DebugMode = false;
};
