#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ectest {

// The records of a JSON Lines trace, one per non-empty line; a line that is not JSON throws (and
// fails the test).
inline std::vector<nlohmann::json> ParseLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Index of the first record at or after `from` that has every field of `want`; records.size() if
// none.
inline size_t Find(const std::vector<nlohmann::json>& records, const nlohmann::json& want,
                   size_t from = 0) {
    for (size_t i = from; i < records.size(); ++i) {
        bool all = true;
        for (const auto& [key, value] : want.items())
            all = all && records[i].contains(key) && records[i][key] == value;
        if (all) return i;
    }
    return records.size();
}

}  // namespace ectest
