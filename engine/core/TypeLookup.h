#pragma once

#include <typeindex>

namespace ec {

struct TypeInfo;

// Registered classes by C++ type. The type registry (engine/reflect, above the core: it reads and
// writes content) adds each type here as it registers it, so a component made in code
// (AddComponent<T>) carries the same description as one read from content without the core
// depending on the registry. Filled before main runs; read-only afterwards.
class TypeLookup {
public:
    static void Add(std::type_index type, const TypeInfo* info);
    // Null for a class that was never registered.
    static const TypeInfo* Find(std::type_index type);
};

}  // namespace ec
