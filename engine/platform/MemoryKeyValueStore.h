#pragma once

#include <map>

#include "engine/platform/KeyValueStore.h"

namespace ec {

// A key-value store that lives in memory only: tests, tools, and the fallback current store.
class MemoryKeyValueStore final : public KeyValueStore {
public:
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

private:
    std::map<std::string, KeyValueEntry::Value, std::less<>> entries_;
};

}  // namespace ec
