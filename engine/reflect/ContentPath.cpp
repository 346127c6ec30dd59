/*
 * Turns a path written in content into a canonical file path, testing first the text alone and
 * then the real locations on disk. The result is assigned on success only, so a refused path
 * leaves the caller's value untouched.
 */
#include "engine/reflect/ContentPath.h"

#include <system_error>

namespace ec {

std::string ResolveContentPath(const std::filesystem::path& root, const std::string& relative,
                               std::filesystem::path& resolved) {
    namespace fs = std::filesystem;
    if (relative.empty()) return "empty path";
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        return "path '" + relative + "' is absolute; content paths are relative to the content folder";
    // Normalising first lets "a/../b.png" through as "b.png", while "a/../../b.png" keeps a
    // leading ".." and is refused.
    for (const auto& part : rel.lexically_normal())
        if (part == "..") return "path '" + relative + "' leaves the content folder";
    if (root.empty()) return "path '" + relative + "' cannot be resolved without a content folder";
    std::error_code ec;
    const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    const fs::path target = fs::weakly_canonical(root / rel, ec);
    if (ec) return "path '" + relative + "' cannot be resolved: " + ec.message();
    // A link inside the folder may still point out of it.
    auto r = canonicalRoot.begin();
    // Compares whole path elements, so root "/data/content" does not match "/data/content2/x", as
    // a plain string prefix would.
    auto t = target.begin();
    for (; r != canonicalRoot.end(); ++r, ++t)
        if (t == target.end() || *r != *t) return "path '" + relative + "' leaves the content folder";
    if (!fs::is_regular_file(target, ec)) return "file '" + relative + "' does not exist";
    resolved = target;
    return {};
}

}  // namespace ec
