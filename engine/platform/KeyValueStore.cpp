/*
 * Picks the store that game code uses and provides the helpers shared by all stores. Current
 * returns the store that was set, or a static in-memory one; ScopedCurrentStore swaps that pointer
 * for a scope. Entry finds an entry's kind using only the typed getters.
 */
#include "engine/platform/KeyValueStore.h"

#include <cstring>

#include "engine/core/BitCast.h"
#include "engine/core/FloatText.h"
#include "engine/platform/MemoryKeyValueStore.h"

namespace ec {

namespace {

KeyValueStore* g_current = nullptr;

KeyValueStore& FallbackStore() {
    static MemoryKeyValueStore store;
    return store;
}

// The float's bits, so that -0 and 0 (and NaNs) stay apart.
uint32_t FloatBits(float f) {
    return BitCast<uint32_t>(f);
}

}  // namespace

const char* KeyValueKindName(KeyValueKind kind) {
    switch (kind) {
        case KeyValueKind::Int:
            return "int";
        case KeyValueKind::Float:
            return "float";
        case KeyValueKind::Text:
            return "text";
    }
    // Reached only by a number outside the enum, such as one cast from an int.
    return "?";
}

std::string KeyValueEntry::ValueText() const {
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return FloatText(*f);
    return std::get<std::string>(value);
}

std::optional<KeyValueEntry::Value> KeyValueStore::Entry(std::string_view key) {
    // A read of another kind gives the default, so two different defaults tell the kinds apart.
    std::string text = GetString(key, {});
    // Empty text may be stored or just the default. Only a stored empty text stays empty when the
    // default is "\x01".
    if (!text.empty() || GetString(key, "\x01").empty()) return text;
    if (const int32_t i = GetInt(key, 0); i == GetInt(key, 1)) return i;
    const float f = GetFloat(key, 0.f);
    // Comparing bits lets a stored NaN match itself, which == would deny.
    if (FloatBits(f) == FloatBits(GetFloat(key, 1.f))) return f;
    return std::nullopt;
}

KeyValueStore& KeyValueStore::Current() {
    return g_current ? *g_current : FallbackStore();
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
    g_current = store;
}

ScopedCurrentStore::ScopedCurrentStore(KeyValueStore& store) : previous_(g_current) {
    g_current = &store;
}

// Scopes must end in reverse order of creation, or an older pointer is put back.
ScopedCurrentStore::~ScopedCurrentStore() {
    g_current = previous_;
}

}  // namespace ec
