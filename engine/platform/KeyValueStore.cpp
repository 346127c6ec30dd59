#include "engine/platform/KeyValueStore.h"

#include <charconv>

#include "engine/platform/MemoryKeyValueStore.h"

namespace ec {

namespace {

KeyValueStore* g_current = nullptr;

KeyValueStore& FallbackStore() {
    static MemoryKeyValueStore store;
    return store;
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
    return "?";
}

std::string KeyValueEntry::ValueText() const {
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);
        return ec == std::errc{} ? std::string(buf, end) : std::string("?");
    }
    return std::get<std::string>(value);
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

ScopedCurrentStore::~ScopedCurrentStore() {
    g_current = previous_;
}

}  // namespace ec
