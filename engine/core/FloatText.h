#pragma once

#include <charconv>
#include <string>
#include <string_view>
#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cstdio>
#include <cstdlib>
#endif

namespace ec {

// A float as the shortest text that reads back as the same value ("5", "0.8", "7.92"): for log
// lines and tools, where "7.920000" would only be noise.
inline std::string FloatText(float value) {
    char buf[32];  // enough for any float in its shortest form
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
#else
    // A library without floating-point to_chars (the web build's): the fewest significant digits
    // that read back exactly; 9 always do for a float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (digits == 9 || std::strtof(buf, nullptr) == value) break;
    }
    return buf;
#endif
}

// `text` as a whole is a decimal number (as std::from_chars reads it: no leading space or '+').
inline bool ParseDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
#else
    if (text.empty() || text.front() == '+' ||
        std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    const std::string copy(text);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = v;
    return true;
#endif
}

}  // namespace ec
