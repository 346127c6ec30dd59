#pragma once

#include <filesystem>
#include <string>

namespace ec {

// A file inside the content folder, named in content relative to the content root. Reading one
// checks that it stays inside the root (no absolute paths, no "..", no links out) and exists.
struct ContentPath {
    std::string relative;
    std::filesystem::path absolute;

    bool empty() const { return relative.empty(); }
    friend bool operator==(const ContentPath& a, const ContentPath& b) { return a.relative == b.relative; }
};

// Empty string and the resolved path when `relative` is a file inside `root`; else the reason.
std::string ResolveContentPath(const std::filesystem::path& root, const std::string& relative,
                               std::filesystem::path& resolved);

}  // namespace ec
