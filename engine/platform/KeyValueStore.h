#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ec {

// What one entry of the key-value store holds. The numbers are written into save files: keep them.
enum class KeyValueKind : int { Int = 0, Float = 1, Text = 2 };

const char* KeyValueKindName(KeyValueKind kind);  // "int", "float", "text"

struct KeyValueEntry {
    using Value = std::variant<int32_t, float, std::string>;  // index = KeyValueKind

    std::string key;
    Value value;

    KeyValueKind kind() const { return static_cast<KeyValueKind>(value.index()); }
    // The value as the save tool prints it; floats in their shortest exact form.
    std::string ValueText() const;
};

// The engine's persistent key-value store: 32-bit integers, 32-bit floats and texts under string
// keys. Every entry remembers its kind, and a read of another kind returns the default, so a key
// written as text never reads back as a number. Writes are stored at once; nothing is buffered.
//
// Failures are never thrown at the caller: a store that cannot read or write logs the problem and
// keeps answering with what it has, so the game keeps running.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    // The text under key, or empty text when there is none.
    std::string GetString(std::string_view key) { return GetString(key, {}); }

    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    // The entry under key, whatever its kind; nullopt when there is none. One read for a text
    // entry that is not empty, up to six otherwise.
    std::optional<KeyValueEntry::Value> Entry(std::string_view key);
    virtual void DeleteAll() = 0;
    // Every entry, sorted by key.
    virtual std::vector<KeyValueEntry> Entries() = 0;

    // The store game code reads and writes: the one the application (or a test) set, else a
    // process-wide in-memory store, so code that runs without a save still works.
    static KeyValueStore& Current();
    // Null goes back to the in-memory store. The caller keeps `store` alive while it is current.
    static void SetCurrent(KeyValueStore* store);
};

// Makes a store current for a scope and puts the previous one back afterwards.
class ScopedCurrentStore {
public:
    explicit ScopedCurrentStore(KeyValueStore& store);
    ~ScopedCurrentStore();
    ScopedCurrentStore(const ScopedCurrentStore&) = delete;
    ScopedCurrentStore& operator=(const ScopedCurrentStore&) = delete;

private:
    KeyValueStore* previous_;
};

}  // namespace ec
