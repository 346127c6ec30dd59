/*
 * Keeps a typed in-memory map of the save and mirrors changes into page storage as text. The
 * constructor fills the map through Decode, and the getters, HasKey and Entries then answer from
 * it alone. The setters all go through Write, which changes the map first and the storage second,
 * so a refused write still reads back during the session. When the first read fails, readable_
 * stays false and neither Write nor DeleteAll touches the storage again.
 */
#include "engine/platform/web/WebStorageKeyValueStore.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"

namespace ec {

namespace {

// Null both for a missing key and for a value of another kind, so GetInt on a key holding the
// float 0.8 gives the caller's default; nothing is converted.
template <class T>
const T* Find(const std::map<std::string, KeyValueEntry::Value, std::less<>>& entries,
              std::string_view key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string ItemName(std::string_view key) {
    return WebStorageKeyValueStore::kItemPrefix + std::string(key);
}

}  // namespace

// The one-letter tag keeps kinds apart on reload: int 5 becomes "i:5" and the string "5" becomes
// "t:5".
std::string WebStorageKeyValueStore::Encode(const KeyValueEntry::Value& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return "f:" + FloatText(*f);
    return "t:" + std::get<std::string>(value);
}

// `out` is assigned only on success. "t:" alone is a valid empty string, while "i:" fails because
// no digits follow.
bool WebStorageKeyValueStore::Decode(std::string_view text, KeyValueEntry::Value& out) {
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string_view body = text.substr(2);
    switch (text[0]) {
        case 'i': {
            int32_t i = 0;
            const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), i);
            // The whole body must be the number: "42x" stops at the x, and 3000000000 is out of
            // int32_t range, so both are refused.
            if (ec != std::errc{} || ptr != body.data() + body.size()) return false;
            out = i;
            return true;
        }
        case 'f': {
            double d = 0;
            if (!ParseDouble(body, d)) return false;
            // Re-read as a float: the text is a float's shortest form, so this is exact.
            out = std::strtof(std::string(body).c_str(), nullptr);
            return true;
        }
        case 't':
            out = std::string(body);
            return true;
        default:
            return false;
    }
}

WebStorageKeyValueStore::WebStorageKeyValueStore(PageStorage& storage) : storage_(storage) {
    std::vector<PageStorage::Item> items;
    std::string error;
    if (!storage_.Items(kItemPrefix, items, error)) {
        readable_ = false;
        Log::Error("The browser's storage cannot be read (" + error +
                   "); this session's progress is kept in memory only");
        return;
    }
    const std::string_view prefix = kItemPrefix;
    for (const auto& [name, text] : items) {
        KeyValueEntry::Value value;
        // Relies on Items returning only names that start with the prefix: "emberclutch/level"
        // becomes "level".
        const std::string key = name.substr(prefix.size());
        if (Decode(text, value))
            entries_.emplace(key, std::move(value));
        else
            Log::Error("Saved item '" + name + "' is not a save value; ignored");
    }
}

void WebStorageKeyValueStore::Report(std::string_view key, const std::string& line) {
    // Set before the early return, so it holds for repeated failures that are no longer logged.
    // Nothing sets it back to false.
    unsaved_ = true;
    if (reported_.count(key)) return;
    reported_.emplace(key);
    Log::Error(line);
}

void WebStorageKeyValueStore::Write(std::string_view key, KeyValueEntry::Value value) {
    // Must come before the moves below, which leave `value` without its contents.
    const std::string text = Encode(value);
    auto it = entries_.find(key);
    if (it == entries_.end())
        entries_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (!readable_) return;  // said once when the store opened
    std::string error;
    if (!storage_.SetItem(ItemName(key), text, error))
        Report(key, "Could not save '" + std::string(key) + "': " + error +
                        "; the value is kept for this session only");
}

int32_t WebStorageKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    auto* v = Find<int32_t>(entries_, key);
    return v ? *v : defaultValue;
}

float WebStorageKeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    auto* v = Find<float>(entries_, key);
    return v ? *v : defaultValue;
}

std::string WebStorageKeyValueStore::GetString(std::string_view key,
                                               std::string_view defaultValue) {
    auto* v = Find<std::string>(entries_, key);
    return v ? *v : std::string(defaultValue);
}

void WebStorageKeyValueStore::SetInt(std::string_view key, int32_t value) {
    Write(key, value);
}

void WebStorageKeyValueStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}

void WebStorageKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

bool WebStorageKeyValueStore::HasKey(std::string_view key) {
    return entries_.find(key) != entries_.end();
}

void WebStorageKeyValueStore::DeleteAll() {
    entries_.clear();
    if (!readable_) return;
    // What is stored now, not what was read at the start: a write that failed left nothing behind.
    std::vector<PageStorage::Item> items;
    std::string error;
    bool ok = storage_.Items(kItemPrefix, items, error);
    // A failed removal does not stop the loop, so the remaining items are still removed; `error`
    // then carries a reason into the log line. Items that Decode refused go too, since the list is
    // by prefix.
    for (const auto& item : items)
        if (!storage_.RemoveItem(item.first, error)) ok = false;
    if (!ok) {
        unsaved_ = true;
        if (!wipeReported_)
            Log::Error("Could not wipe the save: " + error + "; it is empty for this session only");
        wipeReported_ = true;
    }
}

// Copies in key order, as the map is sorted, so later writes don't change the returned list.
std::vector<KeyValueEntry> WebStorageKeyValueStore::Entries() {
    std::vector<KeyValueEntry> out;
    out.reserve(entries_.size());
    for (const auto& [key, value] : entries_) out.push_back({key, value});
    return out;
}

}  // namespace ec
