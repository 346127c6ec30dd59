/*
 * Keeps the process-wide table from C++ type to its description.
 */
#include "engine/core/TypeLookup.h"

#include <unordered_map>

namespace ec {

namespace {
// Built on first use, so static initializers in other files can register types whatever order they
// run in.
std::unordered_map<std::type_index, const TypeInfo*>& Types() {
    static std::unordered_map<std::type_index, const TypeInfo*> types;
    return types;
}
}  // namespace

void TypeLookup::Add(std::type_index type, const TypeInfo* info) {
    Types()[type] = info;
}

const TypeInfo* TypeLookup::Find(std::type_index type) {
    auto& m = Types();
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

}  // namespace ec
