#pragma once

#include <charconv>
#include <string>

// A float as the shortest text that reads back as the same value ("5", "0.8", "7.92"), the way
// the finish's log lines show levels and powers.
inline std::string FloatText(float value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
}
