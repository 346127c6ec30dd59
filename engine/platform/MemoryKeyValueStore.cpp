/*
 * Keeps entries in an ordered map of variants, where the active alternative is the entry's kind.
 * Reads go through Find and writes through Put, so a set replaces the kind along with the value.
 */
#include "engine/platform/MemoryKeyValueStore.h"

namespace ec {

namespace {

// Null when the key is missing or holds another kind. The pointer leads into the map, so callers
// copy the value at once.
template <class T, class Map>
const T* Find(Map& entries, std::string_view key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class Map>
void Put(Map& entries, std::string_view key, KeyValueEntry::Value value) {
    // The map's transparent comparator searches by view, so a key string is built only for a new
    // entry.
    auto it = entries.find(key);
    if (it == entries.end())
        entries.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

}  // namespace

int32_t MemoryKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    auto* v = Find<int32_t>(entries_, key);
    return v ? *v : defaultValue;
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    auto* v = Find<float>(entries_, key);
    return v ? *v : defaultValue;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto* v = Find<std::string>(entries_, key);
    return v ? *v : std::string(defaultValue);
}

void MemoryKeyValueStore::SetInt(std::string_view key, int32_t value) {
    Put(entries_, key, value);
}

void MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    Put(entries_, key, value);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    // Stores an owned copy, so the caller's buffer need not outlive the call.
    Put(entries_, key, std::string(value));
}

bool MemoryKeyValueStore::HasKey(std::string_view key) {
    return entries_.find(key) != entries_.end();
}

void MemoryKeyValueStore::DeleteAll() {
    entries_.clear();
}

std::vector<KeyValueEntry> MemoryKeyValueStore::Entries() {
    std::vector<KeyValueEntry> out;
    out.reserve(entries_.size());
    // Map order gives the sorting by key that the interface promises.
    for (const auto& [key, value] : entries_) out.push_back(KeyValueEntry{key, value});
    return out;
}

}  // namespace ec
