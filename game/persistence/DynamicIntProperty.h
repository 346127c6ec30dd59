#pragma once

#include <cstdint>
#include <string>

#include "game/persistence/DynamicProperty.h"

namespace Corvex::PersistenceStorage {

// Stored as a 32-bit integer per member.
template <class K>
class DynamicIntProperty final : public DynamicProperty<K, int32_t> {
public:
    using DynamicProperty<K, int32_t>::DynamicProperty;
    int32_t Get(const K& variable) const override {
        return this->Store().GetInt(this->KeyFor(variable), this->defaultValue);
    }
    void Set(const K& variable, int32_t val) override {
        this->Store().SetInt(this->KeyFor(variable), val);
    }
    // Held at the ends of the 32-bit range rather than wrapping around.
    void Increase(const K& variable, int32_t val) {
        Set(variable, SaturatingAdd(Get(variable), val));
    }
};

}  // namespace Corvex::PersistenceStorage
