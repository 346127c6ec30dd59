#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/web/PageStorage.h"

namespace ec {

// The browser's save store: the same keys and values as the desktop's SQLite file, one page
// storage item per entry, written at once. An item is named kItemPrefix + key and holds the kind
// and the value as text: "i:42", "f:0.8" (the shortest text that reads back as the same float),
// "t:any text".
//
// Everything is read once when the store opens; reads are answered from memory after that, since
// nothing else writes these items while the game runs. Like the SQLite store it never fails at
// the caller:
// - storage that cannot be read (blocked by the browser) is logged once and the game plays on a
//   store kept in memory;
// - an item that is not one of ours (a value without a known kind) is logged and left alone;
// - a write the storage refuses (the quota is full) is logged once per key with the browser's
//   reason, and the value stays in memory for the rest of the session, so the game sees what it
//   wrote even though it will not be there after a reload (HasUnsavedChanges says so).
class WebStorageKeyValueStore final : public KeyValueStore {
public:
    static constexpr const char* kItemPrefix = "emberclutch/";

    // `storage` is not owned and must outlive the store.
    explicit WebStorageKeyValueStore(PageStorage& storage);

    using KeyValueStore::GetString;

    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<KeyValueEntry> Entries() override;

    // False when the storage could not be read when the store opened (everything lives in memory).
    bool persistent() const { return readable_; }
    // True once a write or wipe of this session could not be stored.
    bool HasUnsavedChanges() const { return unsaved_; }

    // The stored text of a value, and back (false for text that is not one of ours).
    static std::string Encode(const KeyValueEntry::Value& value);
    static bool Decode(std::string_view text, KeyValueEntry::Value& out);

private:
    void Write(std::string_view key, KeyValueEntry::Value value);
    void Report(std::string_view key, const std::string& line);

    PageStorage& storage_;
    bool readable_ = true;
    bool unsaved_ = false;
    bool wipeReported_ = false;
    std::map<std::string, KeyValueEntry::Value, std::less<>> entries_;
    std::set<std::string, std::less<>> reported_;  // keys whose failure was logged
};

}  // namespace ec
