#pragma once

#include <limits>
#include <string>
#include <utility>

#include "engine/platform/KeyValueStore.h"

namespace Corvex::PersistenceStorage {

// a + b, held at the ends of T's range instead of wrapping: money and counters never turn negative
// by growing.
template <class T>
constexpr T SaturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// One value kept between launches: a key of the engine's key-value store, a default, and the
// mapping of T onto one store entry. Nothing is cached: every read asks the store and every write
// goes to it at once.
template <class T>
class Property {
public:
    Property(std::string name, T defaultVal)
        : propertyName(std::move(name)), defaultValue(std::move(defaultVal)) {}
    virtual ~Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    virtual T Get() const = 0;
    virtual void Set(T val) = 0;

    T Value() const { return Get(); }
    void SetValue(T val) { Set(std::move(val)); }

    const std::string propertyName;
    const T defaultValue;

protected:
    static ec::KeyValueStore& Store() { return ec::KeyValueStore::Current(); }
};

}  // namespace Corvex::PersistenceStorage
