#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Codec.h"

namespace Corvex::PersistenceStorage {

// The text a dynamic property appends to its prefix for one member: an integer in decimal, an
// enumeration value by its member name (its number when no member has it), text as it is, an
// object by its ToString(), and nothing for an empty optional or a null pointer.
template <class K>
std::string KeyText(const K& variable) {
    if constexpr (std::is_enum_v<K>) {
        if constexpr (ec::EnumNames<K>::kDefined) {
            for (const auto& [name, value] : ec::EnumNames<K>::Names())
                if (value == variable) return name;
        }
        return std::to_string(static_cast<std::underlying_type_t<K>>(variable));
    } else if constexpr (std::is_same_v<K, bool>) {
        return variable ? "True" : "False";
    } else if constexpr (std::is_integral_v<K>) {
        return std::to_string(variable);
    } else if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        if constexpr (std::is_pointer_v<K>) {
            if (!variable) return {};
        }
        return std::string(std::string_view(variable));
    } else if constexpr (std::is_pointer_v<K>) {
        return variable ? KeyText(*variable) : std::string();
    } else if constexpr (requires {
                             variable.has_value();
                             *variable;
                         }) {
        return variable.has_value() ? KeyText(*variable) : std::string();
    } else {
        return variable.ToString();
    }
}

// A family of store entries sharing a key prefix: member `variable` lives under the prefix
// immediately followed by KeyText(variable).
template <class K, class T>
class DynamicProperty {
public:
    DynamicProperty(std::string name, T defaultVal)
        : propertyName(std::move(name)), defaultValue(std::move(defaultVal)) {}
    virtual ~DynamicProperty() = default;
    DynamicProperty(const DynamicProperty&) = delete;
    DynamicProperty& operator=(const DynamicProperty&) = delete;

    virtual T Get(const K& variable) const = 0;
    virtual void Set(const K& variable, T val) = 0;

    T operator[](const K& variable) const { return Get(variable); }

    std::string KeyFor(const K& variable) const { return propertyName + KeyText(variable); }

    const std::string propertyName;
    const T defaultValue;

protected:
    static ec::KeyValueStore& Store() { return ec::KeyValueStore::Current(); }
};

}  // namespace Corvex::PersistenceStorage
