#pragma once

// How engine values print when they are test parameters: by name, so test names and failure
// messages read "Android" instead of the value's raw bytes.

#include <ostream>

#include "engine/platform/Application.h"

namespace ec {

// Found by the test framework through the value's namespace.
inline void PrintTo(RuntimePlatform platform, std::ostream* os) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer:
            *os << "LinuxPlayer";
            return;
        case RuntimePlatform::WindowsPlayer:
            *os << "WindowsPlayer";
            return;
        case RuntimePlatform::OSXPlayer:
            *os << "OSXPlayer";
            return;
        case RuntimePlatform::Android:
            *os << "Android";
            return;
        case RuntimePlatform::IPhonePlayer:
            *os << "IPhonePlayer";
            return;
        case RuntimePlatform::WebGLPlayer:
            *os << "WebGLPlayer";
            return;
    }
    *os << "RuntimePlatform " << static_cast<int>(platform);
}

}  // namespace ec
