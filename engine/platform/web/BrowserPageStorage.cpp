#include "engine/platform/web/BrowserPageStorage.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

namespace ec {

namespace {

constexpr int kErrorSize = 256;

// The items under `prefix` as one JSON object {name: value}, written into `out` (of `size` bytes)
// when it fits. Returns the bytes the text needs with its terminator, or -1 with the reason in
// `error` when localStorage cannot be read.
// clang-format off
EM_JS(int, ec_storage_items, (const char* prefix, char* out, int size, char* error), {
    try {
        var p = UTF8ToString(prefix);
        var items = {};
        for (var i = 0; i < localStorage.length; ++i) {
            var name = localStorage.key(i);
            if (name != null && name.startsWith(p)) items[name] = localStorage.getItem(name);
        }
        var text = JSON.stringify(items);
        var need = lengthBytesUTF8(text) + 1;
        if (need <= size) stringToUTF8(text, out, size);
        return need;
    } catch (e) {
        stringToUTF8(String(e && e.name ? e.name + ": " + e.message : e), error, 256);
        return -1;
    }
});
// clang-format on

// 0 when stored; else -1 with the browser's reason in `error`.
// clang-format off
EM_JS(int, ec_storage_set, (const char* name, const char* value, char* error), {
    try {
        localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 0;
    } catch (e) {
        stringToUTF8(String(e && e.name ? e.name + ": " + e.message : e), error, 256);
        return -1;
    }
});
// clang-format on

// clang-format off
EM_JS(int, ec_storage_remove, (const char* name, char* error), {
    try {
        localStorage.removeItem(UTF8ToString(name));
        return 0;
    } catch (e) {
        stringToUTF8(String(e && e.name ? e.name + ": " + e.message : e), error, 256);
        return -1;
    }
});
// clang-format on

}  // namespace

bool BrowserPageStorage::Items(std::string_view prefix, std::vector<Item>& out,
                               std::string& error) {
    const std::string p(prefix);
    char reason[kErrorSize] = {};
    std::string text(1024, '\0');
    int need = ec_storage_items(p.c_str(), text.data(), static_cast<int>(text.size()), reason);
    if (need > static_cast<int>(text.size())) {
        text.assign(static_cast<size_t>(need), '\0');
        need = ec_storage_items(p.c_str(), text.data(), need, reason);
    }
    if (need < 0) return error = reason, false;
    text.resize(static_cast<size_t>(need - 1));
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return error = "unreadable item list", false;
    out.clear();
    for (const auto& [name, value] : json.items())
        if (value.is_string()) out.emplace_back(name, value.get<std::string>());
    return true;
}

bool BrowserPageStorage::SetItem(const std::string& name, const std::string& value,
                                 std::string& error) {
    char reason[kErrorSize] = {};
    if (ec_storage_set(name.c_str(), value.c_str(), reason) == 0) return true;
    error = reason;
    return false;
}

bool BrowserPageStorage::RemoveItem(const std::string& name, std::string& error) {
    char reason[kErrorSize] = {};
    if (ec_storage_remove(name.c_str(), reason) == 0) return true;
    error = reason;
    return false;
}

}  // namespace ec
