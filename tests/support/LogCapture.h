/*
 * Subscribes to the engine log and keeps a copy of each line received, for searching by substring
 * or exact match.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace ectest {

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() : id_(ec::Log::AddListener([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~LogCapture() { ec::Log::RemoveListener(id_); }
    // The listener captures this object's address, and a copy would remove the same id a second
    // time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Counts lines, not occurrences: a line containing the text twice adds one.
    int CountContaining(std::string_view text) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    bool Has(std::string_view line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    int id_;
};

}  // namespace ectest
