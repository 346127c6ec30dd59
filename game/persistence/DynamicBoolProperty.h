#pragma once

#include <cstdint>
#include <string>

#include "game/persistence/DynamicProperty.h"

namespace Corvex::PersistenceStorage {

// Stored as the integer 1 or 0 per member; any other stored integer reads as false.
template <class K>
class DynamicBoolProperty final : public DynamicProperty<K, bool> {
public:
    using DynamicProperty<K, bool>::DynamicProperty;
    bool Get(const K& variable) const override {
        return this->Store().GetInt(this->KeyFor(variable), this->defaultValue ? 1 : 0) == 1;
    }
    void Set(const K& variable, bool val) override {
        this->Store().SetInt(this->KeyFor(variable), val ? 1 : 0);
    }
};

}  // namespace Corvex::PersistenceStorage
