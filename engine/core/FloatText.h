#pragma once

#include <charconv>
#include <string>

namespace ec {

// A float as the shortest text that reads back as the same value ("5", "0.8", "7.92"): for log
// lines and tools, where "7.920000" would only be noise.
inline std::string FloatText(float value) {
    char buf[32];  // enough for any float in its shortest form
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
}

}  // namespace ec
